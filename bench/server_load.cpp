// Load benchmark of the game server: many concurrent games log in, then each keeps one
// batch of a realistic event mix in flight (clock, ranking and fish events). Runs the same
// workload against lakeside-server and the reference Node.js socket.io server with the same
// handlers, and prints events per second, p50 / p99 latency, peak server memory and ratios.
//
//   server_load [--clients 1000,10000] [--seconds 10] [--threads N] [--server-threads N] [--skip-node]
//               [--server PATH] [--node-script PATH]
// All traffic stays on 127.0.0.1 and every run stops by itself.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>  // before Asio: its coroutine header needs std::exchange
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <CLI/CLI.hpp>

#include "platform/net/EngineIo.h"
#include "platform/net/ServerUrl.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// ---------------- the server under test, as a child process ----------------

struct Child {
    pid_t pid = -1;
    std::string url;
};

std::optional<Child> Spawn(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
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
            if (eol == std::string::npos) continue;
            close(out[0]);
            return Child{pid, text.substr(at + 13, eol - at - 13)};
        }
    }
    close(out[0]);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

// Peak and current resident memory of a process, in MB.
std::pair<double, double> Memory(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    double peak = 0, now = 0;
    while (std::getline(f, line)) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024.0;
        if (line.rfind("VmRSS:", 0) == 0) now = std::stod(line.substr(6)) / 1024.0;
    }
    return {peak, now};
}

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
    std::atomic<int> connected{0}, logged{0}, failed{0};
    std::atomic<bool> measuring{false}, stopping{false};
    bool clockOnly = false;
    Clock::time_point deadline;
};

// Each batch ends with a request whose answer shows the whole batch was handled.
struct Batch {
    std::vector<std::string> frames;
    const char* answer;
};

class Game : public std::enable_shared_from_this<Game> {
public:
    Game(asio::io_context& io, const lakeside::ServerUrl& url, int index, Shared& shared)
        : ws_(io), url_(url), index_(index), shared_(shared), id_("bench-" + std::to_string(index)) {}

    void Start(tcp::resolver::results_type endpoints) {
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(ws_).async_connect(endpoints, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return self->Fail();
            beast::get_lowest_layer(self->ws_).expires_never();
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
            self->ws_.async_handshake(self->url_.host + ":" + self->url_.port, lakeside::EngineIo::Target(),
                                      [self](beast::error_code ec) {
                                          if (ec) return self->Fail();
                                          self->Read();
                                      });
        });
    }

    // Called on the game's strand once every game has logged in.
    void Go() {
        asio::dispatch(ws_.get_executor(), [self = shared_from_this()] { self->SendBatch(); });
    }
    void Close() {
        asio::dispatch(ws_.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

    std::vector<float> latenciesMs;
    uint64_t events = 0;

private:
    void Fail() {
        if (!failed_) shared_.failed++;
        failed_ = true;
    }
    void Read() {
        ws_.async_read(buf_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return;  // closed at the end, or failed
            std::string f = beast::buffers_to_string(self->buf_.data());
            self->buf_.consume(self->buf_.size());
            self->Handle(f);
            self->Read();
        });
    }
    void Handle(const std::string& f) {
        if (f.empty()) return;
        if (f[0] == '0') return Send("40");
        if (f[0] == '2') return Send("3");
        if (f.rfind("40", 0) == 0) {
            shared_.connected++;
            return Send("42[\"USER_LOGING\",{\"playerID\":\"" + id_ + "\",\"playerName\":\"Bench " + std::to_string(index_) +
                        "\",\"platform\":\"Linux\",\"playerCountry\":\"English\"}]");
        }
        if (f.rfind("42[\"USER_LOGIN\"", 0) == 0) {
            shared_.logged++;
            return;
        }
        if (!waiting_ || f.rfind(std::string("42[\"") + expect_ + "\"", 0) != 0) return;
        waiting_ = false;
        auto now = Clock::now();
        if (now <= shared_.deadline) {
            latenciesMs.push_back(std::chrono::duration<float, std::milli>(now - sentAt_).count());
            events += batchSize_;
        }
        if (!shared_.stopping) SendBatch();
    }
    void SendBatch() {
        if (Clock::now() > shared_.deadline) return;
        const Batch& b = NextBatch();
        for (auto& fr : b.frames) Send(fr);
        expect_ = b.answer;
        batchSize_ = b.frames.size();
        waiting_ = true;
        sentAt_ = Clock::now();
    }
    const Batch& NextBatch() {
        // A day of play, compressed: the clock most, rankings and catches around it.
        static const char* kMix[] = {"clock", "points", "fish", "clock", "rank", "record", "clock", "mine"};
        std::string kind = shared_.clockOnly ? "clock" : kMix[step_++ % 8];
        batch_.frames.clear();
        auto weight = std::to_string(0.2 + (step_ * 37 + index_) % 500 / 100.0);
        if (kind == "clock") {
            batch_.frames = {"42[\"GET_UNIX_TIME\"]"};
            batch_.answer = "GET_UNIX_TIME";
        } else if (kind == "points") {
            batch_.frames = {"42[\"SET_POINTS_RANKING\",{\"playerID\":\"" + id_ + "\",\"playerName\":\"B\",\"points\":" +
                                 std::to_string(1 + step_ % 7) + ",\"isAward\":false}]",
                             "42[\"GET_UNIX_TIME\"]"};
            batch_.answer = "GET_UNIX_TIME";
        } else if (kind == "fish") {
            batch_.frames = {"42[\"SET_FISH_RANKING\",{\"playerID\":\"" + id_ + "\",\"playerName\":\"B\",\"fishWeight\":" + weight + "}]",
                             "42[\"GET_UNIX_TIME\"]"};
            batch_.answer = "GET_UNIX_TIME";
        } else if (kind == "rank") {
            batch_.frames = {"42[\"GET_RANKINGS\",{\"offset\":" + std::to_string((index_ % 50) * 20) + ",\"itemsLimit\":20}]"};
            batch_.answer = "USER_GET_RANKINGS";
        } else if (kind == "record") {
            batch_.frames = {"42[\"CHECK_FISH_FOR_RECORD\",{\"playerID\":\"" + id_ + "\",\"fishID\":" + std::to_string(index_ % 40) +
                                 ",\"weight\":" + weight + ",\"baitID\":1,\"mapID\":0}]",
                             "42[\"GET_UNIX_TIME\"]"};
            batch_.answer = "GET_UNIX_TIME";
        } else {
            batch_.frames = {"42[\"GET_MY_RANKING\",\"" + id_ + "\"]"};
            batch_.answer = "USER_GET_MY_RANKING";
        }
        return batch_;
    }
    void Send(std::string frame) {
        out_.push_back(std::move(frame));
        if (!writing_) Write();
    }
    void Write() {
        if (out_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        auto frame = std::make_shared<std::string>(std::move(out_.front()));
        out_.pop_front();
        ws_.text(true);
        ws_.async_write(asio::buffer(*frame), [self = shared_from_this(), frame](beast::error_code ec, size_t) {
            if (ec) {
                self->writing_ = false;
                return;
            }
            self->Write();
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    lakeside::ServerUrl url_;
    int index_;
    Shared& shared_;
    std::string id_;
    beast::flat_buffer buf_;
    std::deque<std::string> out_;
    bool writing_ = false, waiting_ = false, failed_ = false;
    const char* expect_ = "";
    size_t batchSize_ = 0;
    Clock::time_point sentAt_;
    uint64_t step_ = 0;
    Batch batch_;
};

struct Result {
    bool ok = false;
    int clients = 0, logged = 0;
    double eventsPerSecond = 0, p50 = 0, p99 = 0, peakMb = 0, rssMb = 0, connectSeconds = 0;
};

Result Drive(const Child& server, int clients, double seconds, int threads, bool clockOnly) {
    Result r;
    r.clients = clients;
    auto url = lakeside::ServerUrl::Parse(server.url);
    if (!url) return r;
    // One event loop per driver thread, like the server: each game lives on one of them.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    for (int i = 0; i < threads; ++i) {
        loops.push_back(std::make_unique<asio::io_context>(1));
        work.push_back(asio::make_work_guard(*loops.back()));
    }
    std::vector<std::thread> pool;
    for (auto& l : loops) pool.emplace_back([io = l.get()] { io->run(); });
    asio::io_context& io = *loops[0];
    Shared shared;
    shared.clockOnly = clockOnly;
    shared.deadline = Clock::now() + std::chrono::hours(1);
    tcp::resolver resolver(io);
    auto endpoints = resolver.resolve(url->host, url->port);
    std::vector<std::shared_ptr<Game>> games;
    auto t0 = Clock::now();
    // Connect in waves so the listen backlog never overflows.
    for (int i = 0; i < clients; ++i) {
        games.push_back(std::make_shared<Game>(*loops[static_cast<size_t>(i) % loops.size()], *url, i, shared));
        games.back()->Start(endpoints);
        while (i + 1 - shared.logged - shared.failed > 500) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto limit = Clock::now() + std::chrono::seconds(60);
    while (shared.logged + shared.failed < clients && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    r.connectSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.logged = shared.logged;
    if (shared.logged == clients) {
        shared.deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        for (auto& g : games) g->Go();
        std::this_thread::sleep_until(shared.deadline);
        auto mem = Memory(server.pid);
        r.peakMb = mem.first;
        r.rssMb = mem.second;
        shared.stopping = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<float> all;
        uint64_t events = 0;
        for (auto& g : games) {
            all.insert(all.end(), g->latenciesMs.begin(), g->latenciesMs.end());
            events += g->events;
        }
        std::sort(all.begin(), all.end());
        if (!all.empty()) {
            r.p50 = all[all.size() / 2];
            r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        }
        r.eventsPerSecond = static_cast<double>(events) / seconds;
        r.ok = true;
    }
    for (auto& g : games) g->Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    work.clear();
    for (auto& l : loops) l->stop();
    for (auto& t : pool) t.join();
    return r;
}

void Print(const char* who, const Result& r) {
    if (!r.ok) {
        std::printf("%-16s %7d clients: only %d logged in, no figures\n", who, r.clients, r.logged);
        return;
    }
    std::printf("%-16s %7d clients  %10.0f events/s  p50 %7.2f ms  p99 %7.2f ms  memory %7.1f MB (peak %.1f)  connect %.1f s\n",
                who, r.clients, r.eventsPerSecond, r.p50, r.p99, r.rssMb, r.peakMb, r.connectSeconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> clientCounts{1000, 10000};
    double seconds = 10;
    int threads = std::max(2u, std::thread::hardware_concurrency() / 3);
    int serverThreads = std::max(2u, std::thread::hardware_concurrency() / 2);  // the driver needs cores too
    bool skipNode = false, clockOnly = false;
    // Defaults: the server built next to this program, the script in the source tree.
    std::string self(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
    self.resize(n > 0 ? static_cast<size_t>(n) : 0);
    std::string buildDir = self.substr(0, self.rfind('/'));
    buildDir = buildDir.substr(0, buildDir.rfind('/'));
    std::string serverBinary = buildDir + "/server/lakeside-server";
    std::string nodeScript = std::string(LAKESIDE_SOURCE_CONTENT) + "/../tests/conformance/bench_server.js";
    CLI::App app{"Load benchmark of the game server"};
    app.add_option("--clients", clientCounts, "Concurrent games per run")->delimiter(',');
    app.add_option("--seconds", seconds, "Measured seconds per run")->check(CLI::Range(1.0, 120.0));
    app.add_option("--threads", threads, "Threads of the load driver");
    app.add_option("--server-threads", serverThreads, "Network threads of lakeside-server");
    app.add_flag("--skip-node", skipNode, "Do not run the Node.js comparison");
    app.add_flag("--clock-only", clockOnly, "Only clock requests: the transport alone, no shared state");
    app.add_option("--server", serverBinary, "lakeside-server binary");
    app.add_option("--node-script", nodeScript, "Node.js comparison server script");
    CLI11_PARSE(app, argc, argv);
    signal(SIGPIPE, SIG_IGN);

    std::printf("workload: each game logs in, then keeps one batch in flight: clock, points, fish, clock, ranking page,\n"
                "daily-record check, clock, own ranking (1-2 events per batch); %.0f s measured per run\n\n", seconds);
    for (int clients : clientCounts) {
        Result ours, node;
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "lakeside-bench-XXXXXX").string();
            char* dir = mkdtemp(pattern.data());
            std::string db = dir ? std::string(dir) + "/server.db" : std::string(":memory:");
            auto server = Spawn({serverBinary, "--port", "0", "--database", db, "--log-level", "warn",
                                 "--events-per-second", "0", "--max-connections-per-address", "0",
                                 "--threads", std::to_string(serverThreads)});
            if (!server) {
                std::fprintf(stderr, "cannot start %s\n", serverBinary.c_str());
                return 1;
            }
            ours = Drive(*server, clients, seconds, threads, clockOnly);
            Stop(*server);
            for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
            if (dir) rmdir(dir);
            Print("lakeside-server", ours);
        }
        if (!skipNode) {
            auto server = Spawn({"node", nodeScript});
            if (!server) {
                std::fprintf(stderr, "cannot start the Node.js server (%s); run npm ci --prefix tests/conformance\n", nodeScript.c_str());
                return 1;
            }
            node = Drive(*server, clients, seconds, threads, clockOnly);
            Stop(*server);
            Print("node socket.io", node);
            if (ours.ok && node.ok && node.eventsPerSecond > 0)
                std::printf("%-16s %7d clients  throughput x%.1f   p99 %.2f vs %.2f ms   memory %.1f vs %.1f MB\n", "ratio", clients,
                            ours.eventsPerSecond / node.eventsPerSecond, ours.p99, node.p99, ours.rssMb, node.rssMb);
        }
        std::printf("\n");
    }
    return 0;
}
