// Load benchmark of the game server: many concurrent games log in, then each keeps one
// batch of a realistic event mix in flight (clock, ranking and fish events). Runs the same
// workload against lakeside-server and the reference Node.js socket.io server with the same
// handlers, and prints events per second, p50 / p99 latency, server memory and ratios.
//
//   server_load [--clients 1000,10000] [--seconds 10] [--threads N] [--server-threads N] [--skip-node]
//               [--no-pin] [--clock-only] [--tournament] [--server PATH] [--node-script PATH]
//               [--database postgresql://...]
//   server_load --open-loop [--clients 10000,50000] [--baseline OLD-SERVER] [--quick] ...
//   server_load --cluster 1,2,4 [--database postgresql://...] [--redis redis://...] ...
//
// --cluster runs the open loop against N processes sharing one port, one PostgreSQL and one
// Redis (private ones from scripts/test-services.sh when not named), beside one SQLite process.
//
// The open loop is the other way round: each game sends one event a second at fixed times
// whatever the server does, latency is taken from when each event was due, and the server's
// memory per idle logged-in connection is measured before the load starts (OpenLoopDriver.h).
//
// The simulated games are a lean epoll client with its own WebSocket framing, so the driver
// costs far less per event than the server it measures. Driver threads and the server under
// test run on separate cores (unless --no-pin), so neither can take the other's CPU time; the
// driver's own CPU use is printed beside the figures to show it was not the limit.
// All traffic stays on loopback (127.0.0.1, and .2, .3 ... when one address has too few ports)
// and every run stops by itself.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "GameSocket.h"
#include "OpenLoopDriver.h"
#include "platform/net/EngineIo.h"
#include "platform/net/ServerUrl.h"
#include "server/DatabaseUrl.h"
#include "server/PgScratchSchema.h"
#include "server/OpenFileLimit.h"
#include "server/PgConnection.h"
#include "server/RedisClient.h"

using Clock = std::chrono::steady_clock;

namespace {

// ---------------- cores: the driver on some, the server under test on the rest ----------------

std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    // Asking for this process's own affinity mask, not the machine's core count, keeps a run
    // started under a restricted set of cores within that set. The loop yields the numbers in
    // ascending order, which Describe relies on to find ranges.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cpus.push_back(c);
    // When the mask cannot be read, cores 0 up to the reported count are assumed.
    // hardware_concurrency may return 0, so the lower bound of 1 keeps the list from ever being
    // empty.
    if (cpus.empty())
        for (unsigned c = 0; c < std::max(1u, std::thread::hardware_concurrency()); ++c) cpus.push_back(static_cast<int>(c));
    return cpus;
}

cpu_set_t ToSet(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    return set;
}

// Folds neighbouring numbers of an ascending list into ranges: {0, 1, 2, 5} gives "0-2,5". An
// empty list gives "any", because elsewhere in this program an empty list means that nothing is
// pinned.
std::string Describe(const std::vector<int>& cpus) {
    if (cpus.empty()) return "any";
    std::string s;
    for (size_t i = 0; i < cpus.size();) {
        size_t j = i;
        while (j + 1 < cpus.size() && cpus[j + 1] == cpus[j] + 1) ++j;
        if (!s.empty()) s += ',';
        s += std::to_string(cpus[i]);
        if (j > i) s += '-' + std::to_string(cpus[j]);
        i = j + 1;
    }
    return s;
}

// ---------------- the server under test, as a child process ----------------

struct Child {
    pid_t pid = -1;
    std::string url;
};

// Starts a program with its standard output on a pipe and waits until it prints the line with its
// address. The result holds the pid, which the caller must hand to Stop, and the URL taken from
// that line. There is no result when the output ends before such a line.
std::optional<Child> Spawn(const std::vector<std::string>& argv, const std::vector<int>& cpus) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid == 0) {
        // This process has already narrowed its own affinity to the driver's cores, and a forked
        // child inherits that. Setting the server's cores here, before exec, puts the new program
        // and the threads it starts on the right ones. With an empty list the inherited affinity
        // stays.
        if (!cpus.empty()) {
            cpu_set_t set = ToSet(cpus);
            sched_setaffinity(0, sizeof set, &set);
        }
        // Once descriptor 1 refers to the pipe, both original ends are closed in the child. A
        // write end left open would outlive a redirected output and keep the parent from seeing
        // the end of the stream.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when exec failed. _exit skips the exit handlers and stdio flushing of the
        // copied parent, and the closed pipe tells the parent that no server came up.
        _exit(127);
    }
    // The parent must give up its own write end, otherwise read would not report the end of the
    // output when the child dies.
    close(out[1]);
    std::string text;
    char buf[256];
    auto end = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < end) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        auto at = text.find("listening on http://");
        if (at != std::string::npos) {
            auto eol = text.find('\n', at);
            // A read may stop in the middle of the address, so the text is kept and reading goes
            // on until the line's end has arrived. Without this a cut-off port number could be
            // returned.
            if (eol == std::string::npos) continue;
            close(out[0]);
            return Child{pid, text.substr(at + 13, eol - at - 13)};
        }
    }
    close(out[0]);
    // A child that gave no address is ended and reaped here, since the caller gets no pid to do it
    // with.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

// Peak and current resident memory of a process, in MB.
std::pair<double, double> Memory(pid_t pid) {
    // The kernel reports both values in kB, hence the division by 1024. Searching backwards from
    // position 0 is a test for a line's prefix. If the process is gone the file does not open and
    // both figures stay 0.
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    double peak = 0, now = 0;
    while (std::getline(f, line)) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024.0;
        if (line.rfind("VmRSS:", 0) == 0) now = std::stod(line.substr(6)) / 1024.0;
    }
    return {peak, now};
}

// CPU seconds a process has used so far (all its threads, user and system).
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The second field is the program's name in parentheses and may itself hold spaces or
    // parentheses. Looking for the last closing one and splitting only what follows keeps the
    // field positions fixed.
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    size_t i = close + 2;
    while (i < text.size() && fields.size() < 15) {
        size_t sp = text.find(' ', i);
        fields.push_back(text.substr(i, sp - i));
        if (sp == std::string::npos) break;
        i = sp + 1;
    }
    // Both times are counted in clock ticks, so the sum is divided by the ticks per second: 250
    // ticks at 100 a second are 2.5 s. The result is a running total, and callers subtract two
    // readings to get the use within a window.
    if (fields.size() < 13) return 0;
    // Fields after the name start at "state"; utime and stime are the 12th and 13th of them.
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// RUSAGE_SELF adds up the threads of this process but not its children, so the server's time does
// not leak into the driver's figure. The waiting main thread is included.
double OwnCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Asks the server to end, then checks every 50 ms for up to five seconds before killing it. Either
// way the child is reaped on return, so callers can go on to delete its files and start the next
// server on the same cores.
void Stop(Child& c) {
    kill(c.pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(c.pid, nullptr, WNOHANG) == c.pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
}

// ---------------- the simulated games ----------------

struct Shared {
    // Written by the driver threads and polled by Drive, which waits until logged plus failed
    // reaches the number of games. A game must therefore add to one of the two and to neither
    // twice.
    std::atomic<int> connected{0}, logged{0}, failed{0};
    // One-way switches in order: go starts the load, stopping makes each driver close its games,
    // and quit ends the thread loops.
    std::atomic<bool> go{false}, stopping{false}, quit{false};
    // Holds a raw tick count of the steady clock, compared directly with
    // time_since_epoch().count(). It is set before go is raised; until then the maximum value puts
    // every moment before the deadline.
    std::atomic<int64_t> deadlineNs{INT64_MAX};
    bool clockOnly = false;
    bool tournament = false;  // the tournament mix instead of the day of play
    // The address, source count and request text are filled in by Target before a driver thread
    // exists and only read afterwards, which is why they need no lock or atomic.
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    int sources = 1;  // loopback source addresses, one port range each
    std::string upgradeRequest;

    bool BeforeDeadline(Clock::time_point t) const { return t.time_since_epoch().count() <= deadlineNs.load(std::memory_order_relaxed); }
};

// One game: a non-blocking socket speaking WebSocket (masked frames out, plain frames in),
// Engine.IO and Socket.IO just far enough to log in and play the mix.
struct Game {
    // A game moves from Connecting through Upgrading to Open. It can become Dead from any of these
    // and does not come back.
    enum class Stage { Connecting, Upgrading, Open, Dead };
    int fd = -1;
    int index = 0;
    std::string id;
    Stage stage = Stage::Connecting;
    std::string in;       // bytes not yet parsed
    std::string message;  // a fragmented message being joined
    std::string out;      // bytes the socket did not take yet
    // Kept between batches so its storage is reused and a new batch seldom needs an allocation.
    std::string batchBytes;
    // Mirrors whether epoll currently watches the socket for writing. Watch compares against it to
    // avoid a system call when nothing changes.
    bool wantWrite = false;
    bool logged = false, waiting = false;
    bool askedToJoin = false, joined = false;
    // Name of the event whose arrival completes the batch in flight. It points at a string
    // literal, and its length is stored beside it so that incoming frames can be compared without
    // measuring it again.
    const char* expect = "";
    size_t expectLength = 0;
    size_t batchSize = 0;
    Clock::time_point sentAt;
    uint64_t step = 0;
    uint32_t maskState = 0;
    // One sample per answered batch, not per event. The driver's thread alone writes this and the
    // event count; Drive reads them after joining that thread.
    std::vector<float> latenciesMs;
    uint64_t events = 0;
};

// Plays a contiguous range of games on one thread with one epoll instance. The games belong to
// that thread alone, so the path from socket to parser to next batch takes no locks; only the
// counters and flags in Shared cross threads. Run does the work, and the object must outlive the
// thread running it.
class Driver {
public:
    Driver(Shared& shared, int firstIndex, int count) : shared_(shared), first_(firstIndex), count_(count) {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
    }
    ~Driver() {
        for (auto& g : games_)
            if (g->fd >= 0) close(g->fd);
        if (epoll_ >= 0) close(epoll_);
    }

    // Each turn tops up logins, reacts once to go and once to stopping, then handles socket
    // events. The wait is at most 2 ms, so a change of the flags is noticed soon even when no
    // socket has anything to say.
    void Run() {
        epoll_event events[256];
        const int maxPending = 64;  // logins in progress on this thread, so the listen queue never overflows
        // Games in progress are those opened but neither logged in nor failed: with 1000 opened,
        // 930 logged in and 6 failed, 64 are pending and no further one is opened until one of
        // them finishes.
        while (!shared_.quit.load(std::memory_order_relaxed)) {
            while (opened_ < count_ && opened_ - logged_ - failed_ < maxPending) Open(first_ + opened_++);
            // The acquire load pairs with the release store in Drive, so a thread that sees go
            // also sees the deadline set before it. started_ makes this happen once; a game that
            // logs in later gets its first batch from Handle.
            if (!started_ && shared_.go.load(std::memory_order_acquire)) {
                started_ = true;
                for (auto& g : games_)
                    if (g->stage == Game::Stage::Open && g->logged) SendBatch(*g);
            }
            // Kill is used and not Fail because closing at the end of a run is no failure: Fail
            // would count games that had not logged in yet.
            if (shared_.stopping.load(std::memory_order_relaxed) && !closed_) {
                closed_ = true;
                for (auto& g : games_) Kill(*g);
            }
            int n = epoll_wait(epoll_, events, 256, 2);
            for (int i = 0; i < n; ++i) {
                // The event carries the game's slot, not a pointer. Slots stay valid because games
                // are appended and not removed before the driver goes, even when their sockets are
                // closed.
                Game& g = *games_[events[i].data.u32];
                if (events[i].events & (EPOLLERR | EPOLLHUP) && g.stage == Game::Stage::Connecting) {
                    Fail(g);
                    continue;
                }
                if (events[i].events & EPOLLOUT) Writable(g);
                // Hang-ups and errors go to the read path too, so data that arrived before the
                // connection ended is still looked at. Writable may have just killed this game,
                // which Readable notices by its missing descriptor.
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) Readable(g);
            }
        }
    }

    const std::vector<std::unique_ptr<Game>>& games() const { return games_; }

private:
    void Open(int index) {
        auto g = std::make_unique<Game>();
        g->index = index;
        g->id = "bench-" + std::to_string(index);
        // Gives each game its own starting state for frame masks. The multiplication is unsigned,
        // so for large indexes it wraps around without undefined behaviour.
        g->maskState = 0x9E3779B9u ^ static_cast<uint32_t>(index * 2654435761u);
        // Spreads games over the source addresses in turn, numbered from 1: with three sources,
        // game 7 takes 1 + 7 % 3 = 2. When one address is enough, 0 is passed.
        uint32_t source = shared_.sources > 1 ? 1 + static_cast<uint32_t>(index % shared_.sources) : 0;
        g->fd = lakeside::bench::ConnectGame(shared_.address, shared_.addressLength, source);
        uint32_t slot = static_cast<uint32_t>(games_.size());
        // The game is stored even when its connection could not be made. SlotOf computes a slot as
        // index minus first_, and that only holds if each opened index takes up exactly one place
        // in order.
        games_.push_back(std::move(g));
        Game& game = *games_.back();
        if (game.fd < 0) return Fail(game);
        epoll_event ev{};
        ev.events = EPOLLOUT | EPOLLIN;
        ev.data.u32 = slot;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, game.fd, &ev);
        // A non-blocking connect reports its outcome by the socket becoming writable, so the
        // registration above starts with EPOLLOUT. The flag has to say so, or the later call to
        // Watch would see no change and leave it on.
        game.wantWrite = true;
    }

    // Write interest is turned on only while bytes are waiting. epoll is level-triggered here, so
    // an idle socket with room in its buffer would otherwise wake the loop on each turn.
    void Watch(Game& g, bool write) {
        if (g.wantWrite == write || g.fd < 0) return;
        g.wantWrite = write;
        epoll_event ev{};
        ev.events = EPOLLIN | (write ? static_cast<uint32_t>(EPOLLOUT) : 0u);
        ev.data.u32 = SlotOf(g);
        epoll_ctl(epoll_, EPOLL_CTL_MOD, g.fd, &ev);
    }
    uint32_t SlotOf(const Game& g) const { return static_cast<uint32_t>(g.index - first_); }

    // Counts a game as failed only when it had not logged in; one lost later has already been
    // counted as logged and just stops adding samples. The check for Dead makes repeated calls
    // harmless to the counters.
    void Fail(Game& g) {
        if (g.stage == Game::Stage::Dead) return;
        if (!g.logged) {
            shared_.failed++;
            ++failed_;
        }
        Kill(g);
    }
    // Closes the socket without touching any counter. Setting the descriptor to -1 is what lets
    // Watch, Write, Readable and the destructor skip this game afterwards.
    void Kill(Game& g) {
        g.stage = Game::Stage::Dead;
        if (g.fd >= 0) {
            epoll_ctl(epoll_, EPOLL_CTL_DEL, g.fd, nullptr);
            close(g.fd);
            g.fd = -1;
        }
    }

    void Writable(Game& g) {
        if (g.stage == Game::Stage::Connecting) {
            // Writability alone does not mean success, since a refused connection is reported the
            // same way. The outcome has to be checked before the first bytes are sent.
            if (!lakeside::bench::ConnectSucceeded(g.fd)) return Fail(g);
            g.stage = Game::Stage::Upgrading;
            // Must come before Write. If the socket takes only part of the request, Write turns
            // write interest on again, and switching it off afterwards would leave the rest
            // unsent.
            Watch(g, false);
            return Write(g, shared_.upgradeRequest);
        }
        switch (lakeside::bench::SendKept(g.fd, g.out)) {
            case lakeside::bench::Sent::All: return Watch(g, false);
            case lakeside::bench::Sent::Kept: return;
            case lakeside::bench::Sent::Failed: return Fail(g);
        }
    }

    // Everything of one batch leaves in one write.
    void Write(Game& g, std::string_view bytes) {
        if (g.fd < 0) return;
        // Bytes the socket does not take stay in the game's out buffer, and write interest brings
        // the loop back through Writable until they are gone. Fail can run from here, so callers
        // that go on using the game must look at its stage.
        switch (lakeside::bench::SendOrKeep(g.fd, g.out, bytes)) {
            case lakeside::bench::Sent::All: return;
            case lakeside::bench::Sent::Kept: return Watch(g, true);
            case lakeside::bench::Sent::Failed: return Fail(g);
        }
    }

    void AppendFrame(Game& g, std::string& to, std::string_view payload) {
        // Opcode 0x1 marks a text frame. WebSocket requires frames from a client to be masked,
        // while those from the server are not, so sending and parsing differ.
        lakeside::bench::AppendMaskedFrame(to, 0x1, payload, g.maskState);
    }
    void SendText(Game& g, std::string_view payload) {
        std::string frame;
        AppendFrame(g, frame, payload);
        Write(g, frame);
    }

    void Readable(Game& g) {
        if (g.fd < 0) return;
        // One scratch buffer serves all games of the driver, as its single thread handles one at a
        // time. Parse reports how much it used, and the second callback lets reading stop once
        // handling a frame has killed the game.
        if (!lakeside::bench::ReceiveOnce(
                g.fd, scratch_, sizeof scratch_, g.in, [&](std::string_view data) { return Parse(g, data); },
                [&] { return g.stage != Game::Stage::Dead; }))
            Fail(g);
    }

    // Parses what it can; returns the bytes consumed.
    size_t Parse(Game& g, std::string_view data) {
        size_t pos = 0;
        if (g.stage == Game::Stage::Upgrading) {
            // While upgrading, 0 means the answer is still incomplete and nothing is consumed;
            // npos means it was no acceptable upgrade. Otherwise the value is the answer's length,
            // and frames that arrived in the same read are parsed from there on.
            size_t answer = lakeside::bench::UpgradeAnswer(data);
            if (answer == 0) return 0;
            if (answer == std::string_view::npos) {
                Fail(g);
                return data.size();
            }
            g.stage = Game::Stage::Open;
            pos = answer;
        }
        size_t header = 0;
        uint64_t len = 0;
        // The stage is tested again for each frame because handling one can send, and a failed
        // send kills the game. An incomplete frame ends the loop, and its bytes count as not
        // consumed so they are seen again with the next read.
        while (g.stage == Game::Stage::Open && lakeside::bench::PeekServerFrame(data.substr(pos), header, len)) {
            auto b0 = static_cast<unsigned char>(data[pos]);
            std::string_view payload = data.substr(pos + header, len);
            pos += header + len;
            // The top bit marks a message's last frame and the low four bits are the opcode: 0x81
            // is a complete text message, 0x01 the first part of one that continuation frames will
            // finish.
            bool fin = b0 & 0x80;
            switch (b0 & 0x0F) {
                case 0x0:  // continuation
                    g.message.append(payload);
                    if (fin) {
                        // The joined text is moved out first, so the game's buffer is empty before
                        // Handle runs and the next fragmented message starts clean.
                        std::string whole = std::move(g.message);
                        g.message.clear();
                        Handle(g, whole);
                    }
                    break;
                case 0x1:
                    if (fin) Handle(g, payload);
                    else g.message.assign(payload);
                    break;
                // A close from the server counts as a failure, because the driver ends connections
                // itself when a run is over. Reporting all data as consumed drops whatever
                // follows.
                case 0x8: Fail(g); return data.size();
                case 0x9: {  // ping: pong with the same data
                    std::string frame;
                    AppendFrame(g, frame, payload);
                    // The frame was built as text, first byte 0x81. A pong differs only in its
                    // opcode, 0xA, so with the final bit the byte becomes 0x8A; the first byte is
                    // not masked, so it can be replaced afterwards.
                    frame[0] = static_cast<char>(0x8A);
                    Write(g, frame);
                    break;
                }
                default: break;
            }
        }
        return pos;
    }

    // Walks through the login and then waits for answers. An Engine.IO open packet, "0", is
    // answered with the Socket.IO connect "40", and a ping "2" with "3". The server's own "40"
    // triggers the login event, and "42" frames carry events.
    void Handle(Game& g, std::string_view f) {
        if (f.empty()) return;
        if (f[0] == '0') return SendText(g, "40");
        if (f[0] == '2') return SendText(g, "3");
        if (f.rfind("40", 0) == 0) {
            shared_.connected++;
            return SendText(g, "42[\"USER_LOGING\",{\"playerID\":\"" + g.id + "\",\"playerName\":\"Bench " +
                                   std::to_string(g.index) + "\",\"platform\":\"Linux\",\"playerCountry\":\"English\"}]");
        }
        if (f.rfind("42[\"USER_LOGIN\"", 0) == 0) {
            // Guards against a second login answer, which would count the game twice and put a
            // second batch in flight. After the load has begun, a late login starts playing at
            // once.
            if (!g.logged) {
                g.logged = true;
                ++logged_;
                shared_.logged++;
                if (started_) SendBatch(g);
            }
            return;
        }
        // The four characters before the name are 42[ and a quote. Requiring a closing quote right
        // behind the name stops a longer event name with the same beginning from matching. Frames
        // other than the awaited one, such as broadcasts caused by other games, are ignored.
        if (!g.waiting || f.size() < 4 + g.expectLength + 1 || f.compare(0, 4, "42[\"") != 0 ||
            f.compare(4, g.expectLength, g.expect) != 0 || f[4 + g.expectLength] != '"')
            return;
        g.waiting = false;
        // The cast to string_view makes this compare the characters, not the two pointers. Only a
        // game told that it joined sends catches later.
        if (g.expect == std::string_view("USER_JOIN_TOURNAMENT")) g.joined = f.find("\"JOINED\":\"YES\"") != std::string_view::npos;
        auto now = Clock::now();
        // An answer after the deadline adds neither a latency nor events, so both figures cover
        // the same window. A batch counts with its full size: points plus clock adds two events
        // but one latency.
        if (shared_.BeforeDeadline(now)) {
            g.latenciesMs.push_back(std::chrono::duration<float, std::milli>(now - g.sentAt).count());
            g.events += g.batchSize;
        }
        // The next batch leaves as soon as the last is answered, which makes this a closed loop: a
        // slower server is also asked less often. While stopping, no new batch is started.
        if (!shared_.stopping.load(std::memory_order_relaxed)) SendBatch(g);
    }

    void SendBatch(Game& g) {
        auto now = Clock::now();
        // After the deadline the game falls silent, leaving its answers in flight to drain before
        // the sockets close.
        if (!shared_.BeforeDeadline(now)) return;
        // A day of play, compressed: the clock most, rankings and catches around it.
        enum Kind { ClockK, Points, Fish, Rank, Record, Mine, Join, Catch, Poll };
        static const Kind kMix[] = {ClockK, Points, Fish, ClockK, Rank, Record, ClockK, Mine};
        // A tournament, compressed: every game asks to join once (the first 50 get a seat), then
        // the seated land fish, which go to every other seat, and everyone polls the standings.
        static const Kind kTournamentMix[] = {Catch, ClockK, Poll, ClockK, Catch, ClockK};
        Kind kind = shared_.clockOnly ? ClockK : kMix[g.step++ % 8];
        if (shared_.tournament) {
            kind = !g.askedToJoin ? Join : kTournamentMix[g.step % 6];
            // A game without a seat replaces each catch with a clock request. The question of
            // joining is marked as asked when it is sent, so a refused game does not ask again.
            if (kind == Catch && !g.joined) kind = ClockK;
            g.askedToJoin = true;
        }
        // Weights every species can reach, so the server stores them rather than refusing them.
        std::string weight = std::to_string(0.2 + static_cast<double>((g.step * 37 + static_cast<uint64_t>(g.index)) % 160) / 100.0);
        std::string& b = g.batchBytes;
        b.clear();
        static constexpr std::string_view kClock = "42[\"GET_UNIX_TIME\"]";
        // Sets the awaited name, its length and the batch's event count together. Each case must
        // call it, otherwise the game would wait for the previous batch's answer or count the
        // wrong number of events.
        auto expect = [&](const char* name, size_t events) {
            g.expect = name;
            g.expectLength = std::strlen(name);
            g.batchSize = events;
        };
        switch (kind) {
            case ClockK:
                AppendFrame(g, b, kClock);
                expect("GET_UNIX_TIME", 1);
                break;
            case Points:
                AppendFrame(g, b, "42[\"SET_POINTS_RANKING\",{\"playerID\":\"" + g.id + "\",\"playerName\":\"B\",\"points\":" +
                                      std::to_string(1 + g.step % 7) + ",\"isAward\":false}]");
                // The batch is not timed by an answer to the points event but by the clock request
                // queued behind it on the same connection. Its reply marks the end of the pair,
                // and both count as events.
                AppendFrame(g, b, kClock);
                expect("GET_UNIX_TIME", 2);
                break;
            case Fish:
                // The weight above runs from 0.20 to 1.79, as the remainder is 0 to 159
                // hundredths: a remainder of 42 gives 0.62.
                AppendFrame(g, b, "42[\"SET_FISH_RANKING\",{\"playerID\":\"" + g.id + "\",\"playerName\":\"B\",\"fishWeight\":" + weight + "}]");
                AppendFrame(g, b, kClock);
                expect("GET_UNIX_TIME", 2);
                break;
            case Rank:
                // Spreads the games over 50 pages of 20 rows, so offsets run from 0 to 980; game
                // 53 asks for offset 60.
                AppendFrame(g, b, "42[\"GET_RANKINGS\",{\"offset\":" + std::to_string((g.index % 50) * 20) + ",\"itemsLimit\":20}]");
                expect("USER_GET_RANKINGS", 1);
                break;
            case Record:
                AppendFrame(g, b, "42[\"CHECK_FISH_FOR_RECORD\",{\"playerID\":\"" + g.id + "\",\"fishID\":" + std::to_string(g.index % 24) +
                                      ",\"weight\":" + weight + ",\"baitID\":1,\"mapID\":0}]");
                AppendFrame(g, b, kClock);
                expect("GET_UNIX_TIME", 2);
                break;
            case Mine:
                AppendFrame(g, b, "42[\"GET_MY_RANKING\",\"" + g.id + "\"]");
                expect("USER_GET_MY_RANKING", 1);
                break;
            case Join:
                AppendFrame(g, b, "42[\"JOIN_TOURNAMENT\",{\"tournamentID\":1,\"playerID\":\"" + g.id +
                                      "\",\"playerName\":\"B\",\"playerCountry\":\"English\",\"coinsType\":0,\"coinsValue\":0}]");
                expect("USER_JOIN_TOURNAMENT", 1);
                break;
            case Catch:
                AppendFrame(g, b, "42[\"SEND_TOURNAMENT_FISH\",{\"playerID\":\"" + g.id + "\",\"playerName\":\"B\",\"tournamentID\":1,"
                                      "\"typeID\":1,\"fishID\":" + std::to_string(g.step % 3) + ",\"weight\":" + weight + "}]");
                AppendFrame(g, b, kClock);
                expect("GET_UNIX_TIME", 2);
                break;
            case Poll:
                AppendFrame(g, b, "42[\"GET_TOURNAMENT_PARTICIPANTS\",1]");
                expect("USER_GET_TOURNAMENT_PARTICIPANTS", 1);
                break;
        }
        if (shared_.tournament && kind != Join) ++g.step;
        g.waiting = true;
        // Taken after the frames are built, so the driver's own string work is not part of the
        // latency. It must come before Write, because the time spent in the send belongs to it.
        g.sentAt = Clock::now();
        Write(g, b);
    }

    Shared& shared_;
    int first_, count_;
    int epoll_ = -1;
    // This thread's share of the counts in Shared, used to pace its logins. Being private to the
    // thread, they need no atomics.
    int opened_ = 0, logged_ = 0, failed_ = 0;
    bool started_ = false, closed_ = false;
    // Held by pointer so that references to a game stay valid while the vector grows. The position
    // equals the game's index minus first_.
    std::vector<std::unique_ptr<Game>> games_;
    char scratch_[64 * 1024];
};

// Outcome of one closed-loop run. Latency and rate figures are filled in only when all clients
// logged in, so look at ok before using them.
struct Result {
    bool ok = false;
    int clients = 0, logged = 0;
    double eventsPerSecond = 0, p50 = 0, p99 = 0, peakMb = 0, rssMb = 0, connectSeconds = 0;
    double serverCores = 0, driverCores = 0;
    int driverThreads = 0;
};

// The ephemeral ports of one source address run out near 28,000 connections to one server, so
// more games on loopback come from 127.0.0.1, 127.0.0.2, ...
int LoopbackSources(const sockaddr_storage& server, int games) {
    if (server.ss_family != AF_INET) return 1;
    uint32_t host = ntohl(reinterpret_cast<const sockaddr_in*>(&server)->sin_addr.s_addr);
    // 50,000 games give 1 + 2 = 3 sources, or about 16,700 connections each, well below the limit.
    // Integer division keeps counts under 20,000 on a single address.
    return (host >> 24) == 127 ? 1 + games / 20000 : 1;
}

// Nothing in the request depends on the game, so one string is built per run and sent by each of
// them, including the same handshake key.
std::string UpgradeRequest(const lakeside::ServerUrl& url, const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + url.host + ":" + url.port +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: bGFrZXNpZGUtYmVuY2gtMQ==\r\n"
           "Sec-WebSocket-Version: 13\r\n\r\n";
}

// Where the games connect and what they ask for: false when the server's address is unusable.
template <class SharedState>
bool Target(const Child& server, int games, SharedState& shared) {
    auto url = lakeside::ServerUrl::Parse(server.url);
    if (!url) return false;
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(url->host.c_str(), url->port.c_str(), &hints, &found) != 0 || !found) return false;
    // The address family was left open in the hints, so the result may be IPv4 or IPv6; a
    // sockaddr_storage has room for both. It is copied out because the list is freed two lines on,
    // and the first match is the one used.
    std::memcpy(&shared.address, found->ai_addr, found->ai_addrlen);
    shared.addressLength = found->ai_addrlen;
    freeaddrinfo(found);
    shared.upgradeRequest = UpgradeRequest(*url, lakeside::EngineIo::Target(url->path));
    shared.sources = LoopbackSources(shared.address, games);
    return true;
}

// One thread per driver, each on the driver's cores.
template <class D>
std::vector<std::thread> StartDrivers(const std::vector<std::unique_ptr<D>>& drivers, const std::vector<int>& cpus) {
    std::vector<std::thread> pool;
    for (auto& d : drivers) {
        // The thread holds a plain pointer to its driver. The caller's vector keeps ownership and
        // must stay alive until the returned threads are joined.
        pool.emplace_back([d = d.get()] { d->Run(); });
        if (!cpus.empty()) {
            cpu_set_t set = ToSet(cpus);
            pthread_setaffinity_np(pool.back().native_handle(), sizeof set, &set);
        }
    }
    return pool;
}

// Runs the closed loop against one server: log everybody in, open a timed window, let answers
// drain, close, join, then merge the samples. If a game fails to log in or the limit passes, the
// load is not started and the result carries only the number that made it.
Result Drive(const Child& server, int clients, double seconds, int threads, bool clockOnly, bool tournament,
             const std::vector<int>& cpus) {
    Result r;
    r.clients = clients;
    r.driverThreads = threads;
    Shared shared;
    shared.clockOnly = clockOnly;
    shared.tournament = tournament;
    if (!Target(server, clients, shared)) return r;

    std::vector<std::unique_ptr<Driver>> drivers;
    for (int t = 0; t < threads; ++t) {
        // Multiplying before dividing spreads the remainder: 10 clients on 3 threads give the
        // ranges 0-3, 3-6 and 6-10, without gaps or overlap. The 64-bit product keeps large counts
        // from overflowing.
        int from = static_cast<int>(static_cast<int64_t>(clients) * t / threads);
        int to = static_cast<int>(static_cast<int64_t>(clients) * (t + 1) / threads);
        drivers.push_back(std::make_unique<Driver>(shared, from, to - from));
    }
    auto t0 = Clock::now();
    auto pool = StartDrivers(drivers, cpus);
    // An upper bound for the logins. Failed games count towards the total as well, so refusals end
    // the wait early and do not use up the 90 seconds.
    auto limit = Clock::now() + std::chrono::seconds(90);
    while (shared.logged + shared.failed < clients && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    r.connectSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.logged = shared.logged;
    if (shared.logged == clients) {
        auto start = Clock::now();
        auto deadline = start + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        double serverCpu0 = ProcessCpuSeconds(server.pid), driverCpu0 = OwnCpuSeconds();
        // The deadline goes in before go is raised. A driver that saw go first could send and
        // count batches against the old, unlimited value.
        shared.deadlineNs = deadline.time_since_epoch().count();
        shared.go.store(true, std::memory_order_release);
        std::this_thread::sleep_until(deadline);
        // The sleep may overrun, so CPU use is divided by the time that really passed. The event
        // rate uses the nominal seconds instead, because events stop counting exactly at the
        // deadline.
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        r.serverCores = (ProcessCpuSeconds(server.pid) - serverCpu0) / wall;
        r.driverCores = (OwnCpuSeconds() - driverCpu0) / wall;
        // Read while the games are still connected; after stopping, the figure would describe a
        // server that is shedding its connections.
        auto mem = Memory(server.pid);
        r.peakMb = mem.first;
        r.rssMb = mem.second;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // answers in flight at the deadline
        shared.stopping = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Also reached when the logins were incomplete and the block above was skipped. The pause
    // gives drivers time to close their games before quit ends their loops.
    shared.stopping = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    shared.quit = true;
    for (auto& t : pool) t.join();
    if (r.logged == clients) {
        std::vector<float> all;
        uint64_t events = 0;
        // The threads have been joined, so the per-game vectors can be read here without
        // synchronisation.
        for (auto& d : drivers)
            for (auto& g : d->games()) {
                all.insert(all.end(), g->latenciesMs.begin(), g->latenciesMs.end());
                events += g->events;
            }
        std::sort(all.begin(), all.end());
        if (!all.empty()) {
            r.p50 = all[all.size() / 2];
            // With 200 samples this is index 198 of the sorted list. The bound keeps the index
            // inside it.
            r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        }
        r.eventsPerSecond = static_cast<double>(events) / seconds;
        r.ok = true;
    }
    drivers.clear();
    return r;
}

// ---------------- the open loop ----------------

// Resident memory of a process in kB (VmRSS, or VmHWM for the peak).
long StatusKb(pid_t pid, const char* field) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t n = std::strlen(field);
    // Demanding a colon right after the name makes it match the whole field and not just a prefix.
    // The number is read up to its unit; a missing field or an ended process gives 0.
    while (std::getline(f, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::stol(line.substr(n + 1));
    return 0;
}

// Outcome of one open-loop run. Memory and CPU are sums over the server processes. Except for the
// connection figures, the values mean something only when ok is set.
struct OpenResult {
    bool ok = false;
    int games = 0, logged = 0;
    double offered = 0;
    double connectSeconds = 0, achieved = 0, p50 = 0, p99 = 0, p999 = 0, max = 0, lagP99 = 0, writeP99 = 0;
    uint64_t due = 0, unanswered = 0, notSent = 0;
    long rssEmptyKb = 0, rssIdleKb = 0, rssLoadKb = 0, peakKb = 0;
    double loadAverage = 0;  // of the whole machine over the last minute, at the end of the run
    double serverCores = 0, driverCores = 0;
    int driverThreads = 0;
    std::vector<double> processCores;  // each server process's share of serverCores
    // A value of -1 means that the service's processes are not known, which is printed as n/a; 0
    // would claim an idle service.
    double redisCores = -1, postgresCores = -1;  // the shared services, when this machine runs them
    // Growth divided by games: 20,000 kB empty and 120,000 kB with 10,000 idle games make 10 kB
    // each.
    double perIdleKb() const { return games > 0 ? static_cast<double>(rssIdleKb - rssEmptyKb) / games : 0; }
};

// Expects ascending input. 200 samples and q = 0.5 give index 100, and the bound covers q = 1,
// whose index would lie one past the end. Without samples the result is 0.
double Percentile(const std::vector<float>& sorted, double q) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(static_cast<double>(sorted.size()) * q))];
}

// The processes of the services a cluster shares, when they run on this machine (0: not known).
struct ServicePids {
    pid_t redis = 0, postmaster = 0;
};

// The postmaster and its backends, whose CPU together is the database's.
std::vector<pid_t> PostgresPids(pid_t postmaster) {
    std::vector<pid_t> pids;
    if (postmaster <= 0) return pids;
    pids.push_back(postmaster);
    // Each numeric name under /proc is a process, and the backends are found by having the
    // postmaster as their parent. A process that ends during the walk leaves no readable text and
    // is passed over.
    for (auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream f(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        int ppid = 0;
        char state = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == postmaster)
            pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return pids;
}

double CpuSeconds(const std::vector<pid_t>& pids) {
    double total = 0;
    for (pid_t p : pids) total += ProcessCpuSeconds(p);
    return total;
}

// `rate`: events a second of all games together. Several servers share one port (the games
// connect to the first one's address and the kernel spreads them); memory is their sum.
OpenResult DriveOpen(const std::vector<Child>& servers, const ServicePids& services, int games, double rate, double seconds,
                     int threads, const std::vector<int>& cpus, const std::function<void(bool)>& window = {}) {
    using lakeside::bench::NowNs;
    OpenResult r;
    r.games = games;
    r.offered = rate;
    r.driverThreads = threads;
    lakeside::bench::OpenLoopShared shared;
    shared.games = games;
    shared.threads = threads;
    // The interval between two events of one game. If 20,000 games stand in for a load of 50,000
    // events a second, each sends every 0.4 s; when games and rate are equal it is one second.
    shared.periodNs = static_cast<int64_t>(1e9 * games / rate);
    if (!Target(servers.front(), games, shared)) return r;
    auto sumKb = [&](const char* field) {
        long kb = 0;
        for (auto& s : servers) kb += StatusKb(s.pid, field);
        return kb;
    };

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The baseline for memory per connection, so it has to be taken before a driver thread opens
    // its first socket. The pause before it lets a freshly started server finish its start-up
    // work.
    r.rssEmptyKb = sumKb("VmRSS");
    std::vector<std::unique_ptr<lakeside::bench::OpenLoopDriver>> drivers;
    for (int t = 0; t < threads; ++t) drivers.push_back(std::make_unique<lakeside::bench::OpenLoopDriver>(shared, t));
    auto t0 = Clock::now();
    auto pool = StartDrivers(drivers, cpus);
    auto limit = Clock::now() + std::chrono::seconds(240);
    while (shared.logged + shared.failed < games && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    r.connectSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.logged = shared.logged;
    auto outstanding = [&] {
        int64_t n = 0;
        for (auto& d : drivers) n += d->outstanding();
        return n;
    };
    if (shared.logged == games) {
        // Idle and logged in: what the connections themselves hold.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        r.rssIdleKb = sumKb("VmRSS");
        // The start lies 200 ms ahead, so driver threads can learn of it before the first event
        // falls due. The end is stored first and the start with release order, so a thread that
        // acquires the start also sees the matching end.
        int64_t start = NowNs() + 200'000'000;
        int64_t end = start + static_cast<int64_t>(seconds * 1e9);
        shared.endNs = end;
        shared.startNs.store(start, std::memory_order_release);
        std::this_thread::sleep_for(std::chrono::nanoseconds(start - NowNs()));
        std::vector<double> serverCpu0;
        for (auto& s : servers) serverCpu0.push_back(ProcessCpuSeconds(s.pid));
        // The set of database processes is listed once, before the window, so the readings at both
        // ends add up the same pids.
        std::vector<pid_t> redis, postgres = PostgresPids(services.postmaster);
        if (services.redis > 0) redis.push_back(services.redis);
        double driverCpu0 = OwnCpuSeconds(), redisCpu0 = CpuSeconds(redis), postgresCpu0 = CpuSeconds(postgres);
        if (window) window(true);
        // Sleeps until a fixed end, not for a fixed time, because the callback above may have used
        // part of the window. The lower bound covers a callback that ran past it.
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::max<int64_t>(0, end - NowNs())));
        if (window) window(false);
        double wall = static_cast<double>(NowNs() - start) / 1e9;
        for (size_t i = 0; i < servers.size(); ++i) {
            r.processCores.push_back((ProcessCpuSeconds(servers[i].pid) - serverCpu0[i]) / wall);
            r.serverCores += r.processCores.back();
        }
        r.driverCores = (OwnCpuSeconds() - driverCpu0) / wall;
        // Without a known process the field keeps its -1 and does not turn into a measured zero.
        if (!redis.empty()) r.redisCores = (CpuSeconds(redis) - redisCpu0) / wall;
        if (!postgres.empty()) r.postgresCores = (CpuSeconds(postgres) - postgresCpu0) / wall;
        r.rssLoadKb = sumKb("VmRSS");
        r.peakKb = sumKb("VmHWM");
        // Other work on the machine shows in every figure; this says how much there was.
        std::ifstream("/proc/loadavg") >> r.loadAverage;
        // A server behind its load answers late; what it has not answered by then counts as waited so far.
        // A driver running late may still be sending the last events due; give it that long first.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The wait for late answers lasts as long as the measurement, but at least two seconds,
        // and ends early once nothing is outstanding. CPU and memory were read before it, so it
        // does not dilute them.
        auto grace = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(std::max(2.0, seconds) * 1000));
        while (outstanding() > 0 && Clock::now() < grace) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    shared.stopping = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shared.quit = true;
    for (auto& t : pool) t.join();
    if (r.logged == games) {
        std::vector<float> latency, lag, writes;
        uint64_t answered = 0;
        for (auto& d : drivers) {
            auto& s = d->stats();
            latency.insert(latency.end(), s.latencyMs.begin(), s.latencyMs.end());
            writes.insert(writes.end(), s.writeMs.begin(), s.writeMs.end());
            lag.insert(lag.end(), s.lagMs.begin(), s.lagMs.end());
            // Answers that came after the window still give latencies but not throughput, so a
            // server that falls behind shows it in both figures.
            answered += s.answeredInWindow;
            r.due += s.due;
            r.unanswered += s.unanswered;
            r.notSent += s.notSent;
        }
        std::sort(latency.begin(), latency.end());
        std::sort(lag.begin(), lag.end());
        std::sort(writes.begin(), writes.end());
        r.writeP99 = Percentile(writes, 0.99);
        r.p50 = Percentile(latency, 0.5);
        r.p99 = Percentile(latency, 0.99);
        r.p999 = Percentile(latency, 0.999);
        r.max = latency.empty() ? 0 : latency.back();
        r.lagP99 = Percentile(lag, 0.99);
        r.achieved = static_cast<double>(answered) / seconds;
        r.ok = true;
    }
    return r;
}

// The plain case of one server without shared services; the Redis and PostgreSQL figures therefore
// stay unknown.
OpenResult DriveOpen(const Child& server, int games, double rate, double seconds, int threads, const std::vector<int>& cpus) {
    return DriveOpen(std::vector<Child>{server}, ServicePids{}, games, rate, seconds, threads, cpus);
}

void PrintOpenHeader() {
    std::printf("%-16s %7s %9s %10s %8s %8s %8s %8s %9s %10s %11s %10s %10s\n", "", "games", "offered", "events/s", "p50 ms", "p99 ms",
                "p999 ms", "max ms", "no answer", "RSS empty", "per idle", "RSS load", "send lag");
}

void PrintOpen(const char* who, const OpenResult& r) {
    if (!r.ok) {
        std::printf("%-16s %7d: only %d logged in, no figures\n", who, r.games, r.logged);
        return;
    }
    std::printf("%-16s %7d %9.0f %10.0f %8.2f %8.2f %8.2f %8.1f %9llu %8.1fMB %9.2fKB %8.1fMB %8.2fms\n", who, r.games, r.offered, r.achieved,
                r.p50, r.p99, r.p999, r.max, static_cast<unsigned long long>(r.unanswered + r.notSent),
                r.rssEmptyKb / 1024.0, r.perIdleKb(), r.rssLoadKb / 1024.0, r.lagP99);
    // The driver's share is its cores over its threads: 1.5 cores on 3 threads are 50%. A high
    // value means the driver itself may be holding the result back.
    std::printf("%-16s %7s %9s p99 of writes %.2f ms; cpu: server %.2f cores, driver %.2f cores (%.0f%% of its %d threads);\n"
                "%-16s %7s %9s connect %.1f s; peak %.1f MB; machine load average %.1f\n",
                "", "", "", r.writeP99, r.serverCores, r.driverCores, 100.0 * r.driverCores / std::max(1, r.driverThreads), r.driverThreads, "", "", "",
                r.connectSeconds, r.peakKb / 1024.0, r.loadAverage);
    std::fflush(stdout);
}

// ---------------- several processes on one PostgreSQL and one Redis ----------------

// The PostgreSQL and Redis a cluster run shares: the ones named, or private ones started by the
// project's test-services script and stopped when this goes.
class ClusterServices {
public:
    ClusterServices(std::string database, std::string redis, const std::string& script)
        : database_(std::move(database)), redis_(std::move(redis)) {
        const char* env = std::getenv("LAKESIDE_TEST_SERVICES_DIR");
        // If either service is missing the script starts both, but a URL that was given is kept
        // and only the missing one is filled in.
        if (database_.empty() || redis_.empty()) {
            // Its stderr says where they run; its stdout is the variables.
            FILE* out = popen(("bash '" + script + "' start").c_str(), "r");
            std::string text;
            char buf[512];
            while (out && std::fgets(buf, sizeof buf, out)) text += buf;
            if (!out || pclose(out) != 0) throw std::runtime_error("could not start a private PostgreSQL and Redis with " + script);
            // Reads one variable from lines of the form export NAME=value. The offset 8 is "export
            // " with its space plus the equals sign, and the value runs to the end of the line. A
            // name that is not there gives an empty string.
            auto value = [&](const std::string& name) {
                auto at = text.find("export " + name + "=");
                if (at == std::string::npos) return std::string();
                at += 8 + name.size();
                return text.substr(at, text.find('\n', at) - at);
            };
            // Also serves as the mark that this object started the services: the destructor stops
            // them only when it is set, so services the user named keep running.
            dir_ = value("LAKESIDE_TEST_SERVICES_DIR");
            script_ = script;
            if (database_.empty()) database_ = value("LAKESIDE_TEST_POSTGRES_URL");
            if (redis_.empty()) redis_ = value("LAKESIDE_TEST_REDIS_URL");
            if (database_.empty() || redis_.empty()) throw std::runtime_error("the private services gave no PostgreSQL or no Redis");
            watched_ = dir_;
        } else if (env && *env) {
            watched_ = env;  // the services a shell started with the same script, for their CPU
        }
        // Process ids are known only for services in a directory that can be watched. Others leave
        // both at 0, and their CPU is later shown as n/a.
        if (!watched_.empty()) {
            pids_.redis = ReadPid(watched_ + "/redis.pid");
            pids_.postmaster = ReadPid(watched_ + "/pg/postmaster.pid");
        }
    }
    ~ClusterServices() {
        if (!dir_.empty()) std::system(("bash '" + script_ + "' stop '" + dir_ + "' >/dev/null 2>&1").c_str());
    }
    // A copy would stop the same services a second time when it is destroyed.
    ClusterServices(const ClusterServices&) = delete;
    ClusterServices& operator=(const ClusterServices&) = delete;
    const std::string& database() const { return database_; }
    const std::string& redis() const { return redis_; }
    const ServicePids& pids() const { return pids_; }
    bool started() const { return !dir_.empty(); }

private:
    static pid_t ReadPid(const std::string& file) {
        std::ifstream f(file);
        long pid = 0;
        return f >> pid ? static_cast<pid_t>(pid) : 0;
    }
    std::string database_, redis_, dir_, script_, watched_;
    ServicePids pids_;
};

// Removes one run's keys, so the next run's ranking starts empty.
void DropRedisKeys(const std::string& url, const std::string& prefix) {
    lakeside::server::RedisClient::Options o;
    o.url = url;
    lakeside::server::RedisClient redis(o, spdlog::default_logger());
    std::string cursor = "0";
    do {
        auto r = redis.Command({"SCAN", cursor, "MATCH", prefix + "*", "COUNT", "1000"});
        // A SCAN reply has two parts, the next cursor and a page of keys. Anything else, such as
        // an error, ends the clean-up.
        if (r.items.size() != 2) break;
        cursor = r.items[0].text;
        lakeside::server::RedisClient::Argv del{"DEL"};
        for (auto& k : r.items[1].items) del.push_back(k.text);
        // SCAN may return an empty page before it is done, and DEL without a key is an error. Only
        // a returned cursor of "0" means the walk is complete.
        if (del.size() > 1) redis.Command(del);
    } while (cursor != "0");
}

// What the shared services did: Redis commands and PostgreSQL transactions committed so far.
struct ServiceCounts {
    double redisCommands = -1, postgresCommits = -1;
};

ServiceCounts CountServices(const std::string& redisUrl, const std::string& database) {
    ServiceCounts c;
    // Each service is asked in its own try block, so one that cannot be reached leaves its count
    // at -1 without losing the other or ending the run.
    try {
        lakeside::server::RedisClient::Options o;
        o.url = redisUrl;
        lakeside::server::RedisClient redis(o, spdlog::default_logger());
        std::string info = redis.Command({"INFO", "stats"}).text;
        auto at = info.find("total_commands_processed:");
        // 25 is the length of "total_commands_processed:". The counter belongs to the whole Redis
        // server and keeps growing, so only the difference between two readings says something
        // about a run.
        if (at != std::string::npos) c.redisCommands = std::stod(info.substr(at + 25));
    } catch (const std::exception&) {
    }
    try {
        lakeside::server::PgConnection pg(database);
        auto r = pg.Exec("SELECT xact_commit FROM pg_stat_database WHERE datname = current_database()");
        if (r.rows() == 1) c.postgresCommits = static_cast<double>(r.Int(0, 0));
    } catch (const std::exception&) {
    }
    return c;
}

void PrintClusterCpu(const OpenResult& r) {
    if (!r.ok) return;
    std::string each;
    // Four characters are enough for a figure: 1.234567 is shown as 1.23 and 12.345678 as 12.3.
    for (double c : r.processCores) each += (each.empty() ? "" : " + ") + std::to_string(c).substr(0, 4);
    auto service = [](double c) { return c < 0 ? std::string("n/a") : std::to_string(c).substr(0, 4); };
    std::printf("%-16s %7s %9s cpu: servers %s cores, redis %s, postgres %s, driver %.2f (%.0f%% of its %d threads)\n", "",
                "", "", each.c_str(), service(r.redisCores).c_str(), service(r.postgresCores).c_str(), r.driverCores,
                100.0 * r.driverCores / std::max(1, r.driverThreads), r.driverThreads);
    std::fflush(stdout);
}

struct ClusterOptions {
    std::vector<int> processes;  // one run per count
    std::vector<int> games;      // wanted games per run; each sends one event a second
    int fit = 0;                 // games the open-file limit lets connect
    double seconds = 10;
    int driverThreads = 1, serverThreads = 1;
    std::vector<int> driverCpus, serverCpus;
    std::string serverBinary, database, redis, servicesScript;
};

// For each game count: one SQLite process, then N processes on one port (SO_REUSEPORT) sharing
// one PostgreSQL and one Redis, under the same open-loop load; the figures side by side.
int RunCluster(const ClusterOptions& o) {
    // Declared first so that it is destroyed last: private services are stopped only when the
    // function returns, after the scratch schemas made on them are gone.
    ClusterServices services(o.database, o.redis, o.servicesScript);
    std::printf("cluster: %s PostgreSQL and Redis%s; each run on a fresh schema and fresh keys; the server processes share\n"
                "one port (SO_REUSEPORT) and the %d server cores (threads split evenly among them); PostgreSQL and Redis\n"
                "are not pinned and compete with everything else.\n\n",
                services.started() ? "private" : "the given", services.started() ? " (fsync off, as the tests run it)" : "",
                static_cast<int>(o.serverCpus.size()));
    PrintOpenHeader();
    struct Row {
        std::string label;
        int games;
        double offered;
        OpenResult r;
    };
    std::vector<Row> rows;
    for (int wanted : o.games) {
        // The number of games is cut to what the descriptor limit allows, but the rate stays as
        // wanted, so the remaining games send more often.
        int games = std::min(wanted, o.fit);
        double rate = wanted;
        if (games < 1) continue;
        std::string pattern = (std::filesystem::temp_directory_path() / "lakeside-bench-XXXXXX").string();
        // mkdtemp rewrites the string in place and returns a pointer into it, so pattern has to
        // live as long as dir is used.
        char* dir = mkdtemp(pattern.data());
        if (!dir) return 1;
        std::string schedule = std::string(dir) + "/tournaments.json";
        // The stream is a temporary, closed at the end of the statement, so the schedule is
        // completely on disk before a server is started that reads it.
        std::ofstream(schedule) << R"({"Items":[{"mapID":0,"type":1,"entryFee":0,"duration":86400,)"
                                   R"("maxParticipants":50,"weather":0,"day":1}]})";
        // Options common to the SQLite run and the cluster runs, so that these differ only in
        // storage, port sharing and threads. Port and database are added by each run.
        auto common = [&](int threads) {
            return std::vector<std::string>{o.serverBinary, "--log-level", "warn", "--events-per-second", "0",
                                            "--max-connections-per-address", "0", "--threads", std::to_string(threads),
                                            "--tournament-schedule", schedule, "--rivals", "0"};
        };
        {
            std::string db = std::string(dir) + "/server.db";
            auto args = common(o.serverThreads);
            for (const std::string& a : {std::string("--port"), std::string("0"), std::string("--database"), db}) args.push_back(a);
            auto server = Spawn(args, o.serverCpus);
            if (!server) {
                std::fprintf(stderr, "cannot start %s\n", o.serverBinary.c_str());
                return 1;
            }
            auto r = DriveOpen(std::vector<Child>{*server}, ServicePids{}, games, rate, o.seconds, o.driverThreads, o.driverCpus);
            Stop(*server);
            // SQLite in write-ahead mode keeps its -wal and -shm files beside the database. They
            // have to go as well, because rmdir below needs an empty directory.
            for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
            PrintOpen("SQLite x1", r);
            PrintClusterCpu(r);
            rows.push_back({"SQLite, 1 process", games, rate, r});
        }
        for (int n : o.processes) {
            // One schema per process count, so no run starts with the rows of the last. It stays
            // in scope until this turn of the loop ends, by which time its servers have been
            // stopped.
            lakeside::server::PgScratchSchema schema(services.database(), "bench");
            std::string prefix = "bench:" + std::to_string(getpid()) + ":" + std::to_string(games) + ":" + std::to_string(n) + ":";
            std::vector<Child> servers;
            // Port 0 lets the system choose a free port for the first process. The port it reports
            // is then handed to the others, which is what makes them share it.
            std::string port = "0";
            for (int i = 0; i < n; ++i) {
                // The same number of threads is split among the processes: 8 threads for 3
                // processes give 2 each. Each gets at least one, so many processes on few cores
                // can exceed the total.
                auto args = common(std::max(1, o.serverThreads / n));
                for (const std::string& a : {std::string("--port"), port, std::string("--reuse-port"), std::string("--database"),
                                             schema.url(), std::string("--redis"), services.redis(), std::string("--redis-prefix"), prefix})
                    args.push_back(a);
                auto server = Spawn(args, o.serverCpus);
                if (!server) {
                    std::fprintf(stderr, "cannot start process %d of %d (%s)\n", i + 1, n, o.serverBinary.c_str());
                    // The processes already running would otherwise stay behind when the function
                    // returns early.
                    for (auto& s : servers) Stop(s);
                    return 1;
                }
                port = server->url.substr(server->url.rfind(':') + 1);
                servers.push_back(*server);
            }
            // Over the measured window; PostgreSQL's statistics reach it up to a second late.
            ServiceCounts before, after;
            Clock::time_point from, to;
            // At both ends of the window the counters are read first and the clock right after, so
            // the delay of the reading is similar on both sides and the rates below divide by a
            // matching time.
            auto r = DriveOpen(servers, services.pids(), games, rate, o.seconds, o.driverThreads, o.driverCpus, [&](bool start) {
                (start ? before : after) = CountServices(services.redis(), services.database());
                (start ? from : to) = Clock::now();
            });
            for (auto& s : servers) Stop(s);

            // Done after the servers have stopped, so none of them can write new keys under the
            // prefix behind the clean-up.
            DropRedisKeys(services.redis(), prefix);
            std::string label = "PG+Redis x" + std::to_string(n);
            PrintOpen(label.c_str(), r);
            PrintClusterCpu(r);
            double wall = std::chrono::duration<double>(to - from).count();
            // Rates are printed only when all four readings succeeded, since a -1 on either side
            // would give a false difference.
            if (r.ok && before.redisCommands >= 0 && after.redisCommands >= 0 && before.postgresCommits >= 0 && after.postgresCommits >= 0)
                std::printf("%-16s %7s %9s redis %.0f commands/s, postgres %.0f commits/s\n", "", "", "",
                            (after.redisCommands - before.redisCommands) / wall, (after.postgresCommits - before.postgresCommits) / wall);
            rows.push_back({"PostgreSQL + Redis, " + std::to_string(n) + (n == 1 ? " process" : " processes"), games, rate, r});
        }
        std::remove(schedule.c_str());
        rmdir(dir);
        std::printf("\n");
    }
    std::printf("side by side (events/s answered of those offered; latency from when each event was due):\n");
    std::printf("%-30s %7s %9s %10s %8s %8s %8s %14s %8s %8s\n", "", "games", "offered", "answered", "p50 ms", "p99 ms", "p999 ms",
                "server cores", "redis", "postgres");
    // The rows were collected during the runs, so this table repeats the key figures of all game
    // counts together. Runs with incomplete logins appear with just their login count.
    for (auto& row : rows) {
        if (!row.r.ok) {
            std::printf("%-30s %7d: only %d logged in\n", row.label.c_str(), row.games, row.r.logged);
            continue;
        }
        auto service = [](double c) { return c < 0 ? std::string("n/a") : std::to_string(c).substr(0, 4); };
        std::printf("%-30s %7d %9.0f %10.0f %8.2f %8.2f %8.2f %14.2f %8s %8s\n", row.label.c_str(), row.games, row.offered,
                    row.r.achieved, row.r.p50, row.r.p99, row.r.p999, row.r.serverCores, service(row.r.redisCores).c_str(),
                    service(row.r.postgresCores).c_str());
    }
    return 0;
}

void Print(const char* who, const Result& r) {
    if (!r.ok) {
        std::printf("%-16s %7d clients: only %d logged in, no figures\n", who, r.clients, r.logged);
        return;
    }
    std::printf("%-16s %7d clients  %10.0f events/s  p50 %7.2f ms  p99 %7.2f ms  memory %7.1f MB (peak %.1f)  connect %.1f s\n",
                who, r.clients, r.eventsPerSecond, r.p50, r.p99, r.rssMb, r.peakMb, r.connectSeconds);
    // A driver near 100% of its threads would be measuring itself, not the server.
    std::printf("%-16s %7s          cpu: server %.1f cores, driver %.1f cores (%.0f%% of its %d threads)\n", "", "",
                r.serverCores, r.driverCores, 100.0 * r.driverCores / std::max(1, r.driverThreads), r.driverThreads);
    // Flushed after each run, so that results show up at once even when the output goes to a file
    // or a pipe.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Every simulated game is a new account from 127.0.0.1; servers that limit that take this.
    setenv("LAKESIDE_SERVER_NEW_ACCOUNTS_PER_MINUTE", "0", 1);
    std::vector<int> clientCounts{1000, 10000};
    double seconds = 10;
    // Has to be read before this process pins itself further down, or the list would hold only the
    // driver's cores.
    std::vector<int> cpus = AllowedCpus();
    int total = static_cast<int>(cpus.size());
    // The driver costs a little over half of what the server does per event; a third of the
    // cores keeps it below full use while the server has the rest.
    int threads = std::max(1, total / 3);
    int serverThreads = 0;
    bool skipNode = false, clockOnly = false, noPin = false, tournament = false;
    // Defaults: the server built next to this program, the script in the source tree.
    std::string self(4096, '\0');
    // readlink returns a length and adds no terminator, hence the resize. On failure the path is
    // empty, and the server then has to be named with --server.
    ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
    self.resize(n > 0 ? static_cast<size_t>(n) : 0);
    // Cutting at the last slash twice removes the program name and then its directory:
    // build/bench/server_load becomes build, and the server is looked for in build/server.
    std::string buildDir = self.substr(0, self.rfind('/'));
    buildDir = buildDir.substr(0, buildDir.rfind('/'));
    std::string serverBinary = buildDir + "/server/lakeside-server";
    std::string nodeScript = std::string(LAKESIDE_SOURCE_CONTENT) + "/../tests/conformance/bench_server.js";
    CLI::App app{"Load benchmark of the game server"};
    app.add_option("--clients", clientCounts, "Concurrent games per run")->delimiter(',');
    app.add_option("--seconds", seconds, "Measured seconds per run")->check(CLI::Range(1.0, 120.0));
    app.add_option("--threads", threads, "Threads of the load driver")->check(CLI::Range(1, 256));
    app.add_option("--server-threads", serverThreads, "Network threads of lakeside-server (0: one per core left to it)");
    app.add_flag("--skip-node", skipNode, "Do not run the Node.js comparison");
    app.add_flag("--no-pin", noPin, "Let the driver and the servers share all cores");
    app.add_flag("--clock-only", clockOnly, "Only clock requests: the transport alone, no shared state");
    app.add_flag("--tournament", tournament, "The tournament mix: joins, catches sent to the other seats, standings polls");
    bool openLoop = false, quick = false;
    std::string baseline;
    app.add_flag("--open-loop", openLoop,
                 "Each game sends one event a second at fixed times; latency from when each was due; memory per idle connection");
    app.add_flag("--quick", quick, "A few seconds in all: 200 open-loop games for 2 s, no Node.js (a smoke run)");
    app.add_option("--baseline", baseline, "Another lakeside-server binary (an older build) run the same way, for before and after");
    app.add_option("--server", serverBinary, "lakeside-server binary");
    app.add_option("--node-script", nodeScript, "Node.js comparison server script");
    std::string database;
    app.add_option("--database", database, "A postgresql:// URL: lakeside-server keeps its tables there, each run in a fresh schema")
        ->check([](const std::string& v) { return lakeside::server::DatabaseUrl::IsPostgres(v) ? "" : "takes a postgresql:// URL"; });
    std::string redisUrl;
    app.add_option("--redis", redisUrl, "Run lakeside-server with its live state on this Redis (redis://host:port)");
    std::vector<int> cluster;
    app.add_option("--cluster", cluster,
                   "Open loop against N processes on one port sharing --database and --redis (private ones when not given), "
                   "beside one SQLite process; a list runs each count")
        ->delimiter(',')
        ->check(CLI::Range(1, 64));
    CLI11_PARSE(app, argc, argv);
    if (!cluster.empty()) openLoop = skipNode = true;
    // With the signal ignored, writing to a connection the server has closed returns an error that
    // fails one game and does not end the benchmark. An ignored signal stays ignored through exec,
    // so the children start that way too, which matters because Spawn closes the reading end of
    // their output.
    signal(SIGPIPE, SIG_IGN);
    if (quick) {
        // A smoke run overrides --clients, while a shorter --seconds than 2 is kept.
        openLoop = skipNode = true;
        clientCounts = {200};
        seconds = std::min(seconds, 2.0);
    } else if (openLoop && app.count("--clients") == 0) {
        clientCounts = {10000, 50000};
    }
    // Each game is a descriptor here and one in the server, which inherits this limit.
    int most = *std::max_element(clientCounts.begin(), clientCounts.end());
    uint64_t files = lakeside::server::OpenFileLimit::Raise(static_cast<uint64_t>(most) + 1024);
    // 1000 descriptors are held back for everything that is not a game: a limit of 4096 leaves
    // 3096 games. The subtraction is guarded because the values are unsigned, and the cap keeps a
    // huge limit within an int.
    const int fit = static_cast<int>(std::min<uint64_t>(files > 1000 ? files - 1000 : 0, INT32_MAX));
    if (most > fit)
        std::printf("note: the open-file limit is %llu (the hard limit, which only a privileged process may raise), too low\n"
                    "for %d games: each needs a descriptor here and one in the server. Raise it (ulimit -Hn, LimitNOFILE=)\n"
                    "to at least %d for them all; until then %s\n\n",
                    static_cast<unsigned long long>(files), most, most + 1024,
                    openLoop ? "larger counts run as many games as fit, each sending its share of the same events a second"
                             : "larger counts are skipped");

    std::vector<int> driverCpus, serverCpus;
    if (!noPin && total >= 2) {
        // At least one core goes to each side. With 8 cores and the default of 8 / 3 = 2 threads,
        // the driver takes the last two and the servers the first six. Both lists stay empty
        // without pinning or with a single core.
        int forDriver = std::clamp(threads, 1, total - 1);
        driverCpus.assign(cpus.end() - forDriver, cpus.end());
        serverCpus.assign(cpus.begin(), cpus.end() - forDriver);
        // Pins the whole process, so the main thread also stays off the server's cores while it
        // polls and reads /proc.
        cpu_set_t set = ToSet(driverCpus);
        sched_setaffinity(0, sizeof set, &set);
    }
    // One network thread per core left to the server, or per available core when nothing is
    // pinned.
    if (serverThreads <= 0) serverThreads = serverCpus.empty() ? total : static_cast<int>(serverCpus.size());

    if (openLoop && !cluster.empty()) {
        std::printf("open loop: each game logs in, then sends one event a second at fixed times, whether or not it has its\n"
                    "last answer (the mix of --open-loop). %.0f s measured per run; driver %d threads on cpu %s, servers on cpu %s\n",
                    seconds, threads, Describe(driverCpus).c_str(), Describe(serverCpus).c_str());
        try {
            return RunCluster({.processes = cluster, .games = clientCounts, .fit = fit, .seconds = seconds,
                               .driverThreads = threads, .serverThreads = serverThreads, .driverCpus = driverCpus,
                               .serverCpus = serverCpus, .serverBinary = serverBinary, .database = database,
                               .redis = redisUrl,
                               .servicesScript = std::string(LAKESIDE_SOURCE_CONTENT) + "/../scripts/test-services.sh"});
        } catch (const std::exception& e) {
            // Services that do not start and database errors arrive here as exceptions. By then
            // the objects inside RunCluster have been unwound.
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (openLoop) {
        std::printf("open loop: each game logs in, then sends one event a second at fixed times, whether or not it has its\n"
                    "last answer: clock, points, catch, tournament status, daily-record check, ranking page, profile snapshot,\n"
                    "clock, tournament seats, own ranking (events without an answer are followed by a WebSocket ping whose\n"
                    "pong answers them). Latency runs from the time an event was due; 'send lag' is how late the driver\n"
                    "sent it. Memory per idle connection: RSS with every game logged in and idle, less RSS with none, per game.\n"
                    "%.0f s measured per run; driver %d threads on cpu %s, servers on cpu %s (lakeside-server with %d threads)\n\n",
                    seconds, threads, Describe(driverCpus).c_str(), Describe(serverCpus).c_str(), serverThreads);
        PrintOpenHeader();
        std::vector<std::pair<std::string, std::string>> ourServers;
        // The older binary runs first with the same arguments and load, so the two rows differ
        // only in the program.
        if (!baseline.empty()) ourServers.emplace_back("before", baseline);
        ourServers.emplace_back(baseline.empty() ? "lakeside-server" : "after", serverBinary);
        for (int wanted : clientCounts) {
            // The load of `wanted` games, from as many as the limit lets connect.
            int games = std::min(wanted, fit);
            double rate = wanted;
            if (games < 1) continue;
            for (auto& [label, binary] : ourServers) {
                std::string pattern = (std::filesystem::temp_directory_path() / "lakeside-bench-XXXXXX").string();
                char* dir = mkdtemp(pattern.data());
                if (!dir) return 1;
                std::string db = std::string(dir) + "/server.db", schedule = std::string(dir) + "/tournaments.json";
                std::unique_ptr<lakeside::server::PgScratchSchema> schema;
                // The inner assignment keeps the schema object alive in the outer variable for the
                // length of the run, while its URL replaces the file path as the database to use.
                if (!database.empty()) db = (schema = std::make_unique<lakeside::server::PgScratchSchema>(database, "bench"))->url();
                // One long tournament, so every status and seats poll finds it.
                std::ofstream(schedule) << R"({"Items":[{"mapID":0,"type":1,"entryFee":0,"duration":86400,)"
                                           R"("maxParticipants":50,"weather":0,"day":1}]})";
                auto server = Spawn({binary, "--port", "0", "--database", db, "--log-level", "warn", "--events-per-second", "0",
                                     "--max-connections-per-address", "0", "--threads", std::to_string(serverThreads),
                                     "--tournament-schedule", schedule, "--rivals", "0"},
                                    serverCpus);
                if (!server) {
                    std::fprintf(stderr, "cannot start %s\n", binary.c_str());
                    return 1;
                }
                auto r = DriveOpen(*server, games, rate, seconds, threads, driverCpus);
                Stop(*server);
                // With a PostgreSQL URL in db no files of these names exist, and the ignored
                // failure of remove is expected.
                for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
                std::remove(schedule.c_str());
                rmdir(dir);
                PrintOpen(label.c_str(), r);
            }
            if (!skipNode) {
                auto server = Spawn({"node", nodeScript}, serverCpus);
                if (!server) {
                    std::fprintf(stderr, "cannot start the Node.js server (%s); run npm ci --prefix tests/conformance\n", nodeScript.c_str());
                    return 1;
                }
                auto r = DriveOpen(*server, games, rate, seconds, threads, driverCpus);
                Stop(*server);
                PrintOpen("node socket.io", r);
            }
            std::printf("\n");
        }
        return 0;
    }
    if (tournament)
        std::printf("workload: each game logs in and asks to join the one public tournament (50 seats), then keeps one batch\n"
                    "in flight: catch (to the 49 other seats) + clock, clock, standings poll, clock, catch + clock, clock;\n"
                    "games without a seat send a clock for each catch. ");
    else
        std::printf("workload: each game logs in, then keeps one batch in flight: clock, points, fish, clock, ranking page,\n"
                    "daily-record check, clock, own ranking (1-2 events per batch, sent in one write); ");
    std::printf("%.0f s measured per run\n"
                "cores: driver %d threads on cpu %s, servers on cpu %s (lakeside-server with %d threads)\n\n",
                seconds, threads, Describe(driverCpus).c_str(), Describe(serverCpus).c_str(), serverThreads);
    for (int clients : clientCounts) {
        if (clients > fit) continue;
        // Declared outside both blocks so the ratio can be formed at the end. The servers run one
        // after the other, each stopped before the next starts, so they do not compete for the
        // cores.
        Result ours, node;
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "lakeside-bench-XXXXXX").string();
            char* dir = mkdtemp(pattern.data());
            // If no temporary directory can be made, the database is kept in memory, and the
            // clean-up below has no directory to remove.
            std::string db = dir ? std::string(dir) + "/server.db" : std::string(":memory:");
            std::unique_ptr<lakeside::server::PgScratchSchema> schema;
            if (!database.empty()) db = (schema = std::make_unique<lakeside::server::PgScratchSchema>(database, "bench"))->url();
            // The tournament mix refuses most joins and catches on purpose; error keeps the log quiet.
            std::vector<std::string> args{serverBinary, "--port", "0", "--database", db, "--log-level", tournament ? "error" : "warn",
                                          "--events-per-second", "0", "--max-connections-per-address", "0",
                                          "--threads", std::to_string(serverThreads)};
            std::string schedule = dir ? std::string(dir) + "/tournaments.json" : std::string();
            if (tournament) {
                // One long tournament on the first lake, most weight wins, no rivals.
                std::ofstream(schedule) << R"({"Items":[{"mapID":0,"type":1,"entryFee":0,"duration":86400,)"
                                           R"("maxParticipants":50,"weather":0,"day":1}]})";
                // The pointer into schedule is good for this loop only; emplace_back builds a
                // string of its own from each entry.
                for (const char* a : {"--tournament-schedule", schedule.c_str(), "--rivals", "0"})
                    args.emplace_back(a);
            }
            // Each run on keys of its own, so one run's ranking does not weigh on the next.
            std::string prefix = "bench:" + std::to_string(getpid()) + ":" + std::to_string(clients) + ":";
            if (!redisUrl.empty())
                for (const std::string& a : {std::string("--redis"), redisUrl, std::string("--redis-prefix"), prefix})
                    args.push_back(a);
            auto server = Spawn(args, serverCpus);
            if (!server) {
                std::fprintf(stderr, "cannot start %s\n", serverBinary.c_str());
                return 1;
            }
            ours = Drive(*server, clients, seconds, threads, clockOnly, tournament, driverCpus);
            Stop(*server);
            for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
            if (tournament) std::remove(schedule.c_str());
            if (dir) rmdir(dir);
            Print(redisUrl.empty() ? "lakeside-server" : "server + redis", ours);
        }
        if (!skipNode) {
            auto server = Spawn({"node", nodeScript}, serverCpus);
            if (!server) {
                std::fprintf(stderr, "cannot start the Node.js server (%s); run npm ci --prefix tests/conformance\n", nodeScript.c_str());
                return 1;
            }
            node = Drive(*server, clients, seconds, threads, clockOnly, tournament, driverCpus);
            Stop(*server);
            Print("node socket.io", node);
            // Both runs need figures, and the Node.js rate must be above zero since it is the
            // divisor.
            if (ours.ok && node.ok && node.eventsPerSecond > 0)
                std::printf("%-16s %7d clients  throughput x%.1f   p99 %.2f vs %.2f ms   memory %.1f vs %.1f MB\n", "ratio", clients,
                            ours.eventsPerSecond / node.eventsPerSecond, ours.p99, node.p99, ours.rssMb, node.rssMb);
        }
        std::printf("\n");
    }
    return 0;
}
