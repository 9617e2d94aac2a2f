#pragma once
// The open-loop games of server_load: every game sends one event a second at fixed times,
// whether or not the server has answered the last one, and each answer's latency is taken
// from the time the event was due, not from when it left. A server that stalls therefore
// shows as latency, and a driver that falls behind shows as its own send lag.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "GameSocket.h"

namespace lakeside::bench {

inline int64_t NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Client frames: FIN set, masked with a key that changes per frame (a cheap xorshift).
inline void AppendMaskedFrame(std::string& to, unsigned opcode, std::string_view payload, uint32_t& maskState) {
    to += static_cast<char>(0x80 | opcode);
    size_t len = payload.size();
    if (len < 126) {
        to += static_cast<char>(0x80 | len);
    } else if (len < 65536) {
        to += static_cast<char>(0x80 | 126);
        to += static_cast<char>(len >> 8);
        to += static_cast<char>(len & 0xFF);
    } else {
        to += static_cast<char>(0x80 | 127);
        for (int s = 56; s >= 0; s -= 8) to += static_cast<char>((static_cast<uint64_t>(len) >> s) & 0xFF);
    }
    uint32_t x = maskState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    maskState = x;
    unsigned char key[4] = {static_cast<unsigned char>(x), static_cast<unsigned char>(x >> 8),
                            static_cast<unsigned char>(x >> 16), static_cast<unsigned char>(x >> 24)};
    to.append(reinterpret_cast<const char*>(key), 4);
    size_t at = to.size();
    to.append(payload);
    for (size_t i = 0; i < len; ++i) to[at + i] = static_cast<char>(to[at + i] ^ key[i & 3]);
}

// One server frame at the front of data: header length, payload length, or false while incomplete.
inline bool PeekServerFrame(std::string_view data, size_t& header, uint64_t& length) {
    if (data.size() < 2) return false;
    auto b1 = static_cast<unsigned char>(data[1]);
    length = b1 & 0x7F;
    header = 2;
    if (length == 126) {
        if (data.size() < 4) return false;
        length = (static_cast<unsigned>(static_cast<unsigned char>(data[2])) << 8) | static_cast<unsigned char>(data[3]);
        header = 4;
    } else if (length == 127) {
        if (data.size() < 10) return false;
        length = 0;
        for (int k = 0; k < 8; ++k) length = (length << 8) | static_cast<unsigned char>(data[2 + k]);
        header = 10;
    }
    return data.size() - header >= length;
}

struct OpenLoopShared {
    std::atomic<int> logged{0}, failed{0};
    std::atomic<int64_t> startNs{0};               // when the first game's first event is due; 0 until then
    std::atomic<int64_t> endNs{INT64_MAX};         // no event is due from here on
    std::atomic<bool> stopping{false}, quit{false};
    int games = 0, threads = 1;
    int64_t periodNs = 1'000'000'000;  // between two events of one game
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    int sources = 1;  // loopback source addresses 127.0.0.1 .. 127.0.0.sources, for more than one port range
    std::string upgradeRequest;
};

// What one driver thread saw; merged by the caller once the threads are done.
struct OpenLoopStats {
    std::vector<float> latencyMs;  // one per event due in the window, answered or not
    std::vector<float> writeMs;    // of those, the answered ones that change what is stored
    std::vector<float> lagMs;      // how late the driver sent each event
    uint64_t answeredInWindow = 0, due = 0, unanswered = 0, notSent = 0;
};

class OpenLoopDriver {
public:
    // The games of thread `thread` are every `threads`-th slot, so the threads share each second evenly.
    OpenLoopDriver(OpenLoopShared& shared, int thread) : shared_(shared), thread_(thread) {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        for (int slot = thread; slot < shared.games; slot += shared.threads) slots_.push_back(slot);
        games_.resize(slots_.size());
        wantWrite_.resize(slots_.size());
        int64_t expected = static_cast<int64_t>(slots_.size()) * 64;
        stats_.latencyMs.reserve(static_cast<size_t>(expected));
        stats_.lagMs.reserve(static_cast<size_t>(expected));
        frame_.reserve(1024);
        text_.reserve(1024);
    }
    ~OpenLoopDriver() {
        for (auto& g : games_)
            if (g.fd >= 0) close(g.fd);
        if (epoll_ >= 0) close(epoll_);
    }
    OpenLoopDriver(const OpenLoopDriver&) = delete;
    OpenLoopDriver& operator=(const OpenLoopDriver&) = delete;

    void Run() {
        prctl(PR_SET_TIMERSLACK, 1UL);  // wake for the next due event, not 50 µs after it
        epoll_event events[256];
        constexpr int kMaxPending = 64;  // logins in progress on this thread, so the listen queue never overflows
        const int count = static_cast<int>(games_.size());
        bool finished = false;
        while (!shared_.quit.load(std::memory_order_relaxed)) {
            while (opened_ < count && opened_ - logged_ - failed_ < kMaxPending) Open(opened_++);
            int64_t now = NowNs();
            int64_t wait = 2'000'000;
            int64_t start = shared_.startNs.load(std::memory_order_acquire);
            if (start != 0 && count > 0 && !finished) {
                if (!scheduled_) Schedule(start);
                int64_t end = shared_.endNs.load(std::memory_order_relaxed);
                // Everything due by now leaves now, in the order it was due.
                while (games_[cursor_].dueNs <= now && games_[cursor_].dueNs < end) {
                    SendDue(games_[cursor_], now);
                    cursor_ = (cursor_ + 1) % count;
                }
                if (games_[cursor_].dueNs < end) wait = std::min(wait, games_[cursor_].dueNs - now);
            }
            if (shared_.stopping.load(std::memory_order_relaxed) && !finished) {
                finished = true;
                Finish(now);
            }
            timespec timeout{0, std::max<int64_t>(0, wait)};
            int n = epoll_pwait2(epoll_, events, 256, &timeout, nullptr);
            for (int i = 0; i < n; ++i) {
                Game& g = games_[events[i].data.u32];
                if (events[i].events & (EPOLLERR | EPOLLHUP) && g.stage == Stage::Connecting) {
                    Fail(g);
                    continue;
                }
                if (events[i].events & EPOLLOUT) Writable(g);
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) Readable(g);
            }
        }
    }

    OpenLoopStats& stats() { return stats_; }
    int64_t outstanding() const { return outstanding_.load(std::memory_order_relaxed); }

private:
    enum class Stage : uint8_t { Connecting, Upgrading, Open, Dead };
    // The answer each kind of event is matched with; an event without an answer of its own is
    // followed by a WebSocket ping in the same write, and its pong is its answer.
    enum Answer : uint8_t { Pong, UnixTime, TournamentStatus, RankingPage, Participants, MyRanking, kAnswers };
    static constexpr std::string_view kAnswerNames[kAnswers] = {
        "", "GET_UNIX_TIME", "USER_GET_TOURNAMENT_DATA_BY_ID", "USER_GET_RANKINGS", "USER_GET_TOURNAMENT_PARTICIPANTS",
        "USER_GET_MY_RANKING"};
    static constexpr size_t kRing = 64;  // events awaiting their answers, per game

    struct Game {
        int fd = -1;
        Stage stage = Stage::Connecting;
        bool logged = false;
        uint32_t maskState = 0;
        int64_t dueNs = 0;
        uint64_t step = 0;
        // The game's own view, sent back in its snapshots.
        int points = 0, fish = 0, snapshots = 0;
        double weight = 0;
        std::string in, out;
        // Oldest first: (due time - start) << 3 | answer.
        std::array<int64_t, kRing> awaiting{};
        uint8_t head = 0, waiting = 0;
    };

    std::string IdOf(size_t local) const { return "bench-" + std::to_string(slots_[local]); }
    uint32_t LocalOf(const Game& g) const { return static_cast<uint32_t>(&g - games_.data()); }

    void Open(int local) {
        Game& g = games_[static_cast<size_t>(local)];
        int slot = slots_[static_cast<size_t>(local)];
        g.maskState = 0x9E3779B9u ^ static_cast<uint32_t>(slot * 2654435761u);
        g.step = static_cast<uint64_t>(slot);  // games start the mix at different places
        uint32_t source = shared_.sources > 1 ? 1 + static_cast<uint32_t>(slot % shared_.sources) : 0;
        g.fd = ConnectGame(shared_.address, shared_.addressLength, source);
        if (g.fd < 0) return Fail(g);
        epoll_event ev{};
        ev.events = EPOLLOUT | EPOLLIN;
        ev.data.u32 = static_cast<uint32_t>(local);
        epoll_ctl(epoll_, EPOLL_CTL_ADD, g.fd, &ev);
        wantWrite_[static_cast<size_t>(local)] = true;
    }

    void Watch(Game& g, bool write) {
        uint32_t local = LocalOf(g);
        if (wantWrite_[local] == write || g.fd < 0) return;
        wantWrite_[local] = write;
        epoll_event ev{};
        ev.events = EPOLLIN | (write ? static_cast<uint32_t>(EPOLLOUT) : 0u);
        ev.data.u32 = local;
        epoll_ctl(epoll_, EPOLL_CTL_MOD, g.fd, &ev);
    }

    void Fail(Game& g) {
        if (g.stage == Stage::Dead) return;
        if (!g.logged) {
            shared_.failed++;
            ++failed_;
        }
        Kill(g);
    }
    void Kill(Game& g) {
        g.stage = Stage::Dead;
        if (g.fd >= 0) {
            epoll_ctl(epoll_, EPOLL_CTL_DEL, g.fd, nullptr);
            close(g.fd);
            g.fd = -1;
        }
    }

    void Writable(Game& g) {
        if (g.stage == Stage::Connecting) {
            if (!ConnectSucceeded(g.fd)) return Fail(g);
            g.stage = Stage::Upgrading;
            Watch(g, false);
            return Write(g, shared_.upgradeRequest);
        }
        switch (SendKept(g.fd, g.out)) {
            case Sent::All: return Watch(g, false);
            case Sent::Kept: return;
            case Sent::Failed: return Fail(g);
        }
    }

    void Write(Game& g, std::string_view bytes) {
        if (g.fd < 0) return;
        switch (SendOrKeep(g.fd, g.out, bytes)) {
            case Sent::All: return;
            case Sent::Kept: return Watch(g, true);
            case Sent::Failed: return Fail(g);
        }
    }
    void SendText(Game& g, std::string_view payload) {
        frame_.clear();
        AppendMaskedFrame(frame_, 0x1, payload, g.maskState);
        Write(g, frame_);
    }

    void Readable(Game& g) {
        if (g.fd < 0) return;
        if (!ReceiveOnce(
                g.fd, scratch_, sizeof scratch_, g.in, [&](std::string_view data) { return Parse(g, data, NowNs()); },
                [&] { return g.stage != Stage::Dead; }))
            Fail(g);
    }

    size_t Parse(Game& g, std::string_view data, int64_t now) {
        size_t pos = 0;
        if (g.stage == Stage::Upgrading) {
            size_t answer = UpgradeAnswer(data);
            if (answer == 0) return 0;
            if (answer == std::string_view::npos) {
                Fail(g);
                return data.size();
            }
            g.stage = Stage::Open;
            pos = answer;
        }
        size_t header = 0;
        uint64_t length = 0;
        while (g.stage == Stage::Open && PeekServerFrame(data.substr(pos), header, length)) {
            auto b0 = static_cast<unsigned char>(data[pos]);
            std::string_view payload = data.substr(pos + header, static_cast<size_t>(length));
            pos += header + static_cast<size_t>(length);
            // The servers under test send whole messages; a fragment is not a game's answer.
            if (!(b0 & 0x80)) continue;
            switch (b0 & 0x0F) {
                case 0x1: Handle(g, payload, now); break;
                case 0x8: Fail(g); return data.size();
                case 0x9:
                    frame_.clear();
                    AppendMaskedFrame(frame_, 0xA, payload, g.maskState);
                    Write(g, frame_);
                    break;
                case 0xA: Answered(g, Pong, now); break;
                default: break;
            }
        }
        return pos;
    }

    void Handle(Game& g, std::string_view f, int64_t now) {
        if (f.empty()) return;
        if (f[0] == '0') return SendText(g, "40");
        if (f == "2") return SendText(g, "3");  // the server's heartbeat
        if (f.rfind("40", 0) == 0) {
            frame_.clear();
            std::string login = "42[\"USER_LOGING\",{\"playerID\":\"" + IdOf(LocalOf(g)) +
                                "\",\"playerName\":\"Bench " + std::to_string(slots_[LocalOf(g)]) +
                                "\",\"platform\":\"Linux\",\"playerCountry\":\"English\"}]";
            return SendText(g, login);
        }
        if (f.size() < 5 || f.compare(0, 4, "42[\"") != 0) return;
        std::string_view name = f.substr(4);
        name = name.substr(0, name.find('"'));
        if (name == "USER_LOGIN") {
            if (!g.logged) {
                g.logged = true;
                ++logged_;
                shared_.logged++;
            }
            return;
        }
        for (int a = 1; a < kAnswers; ++a)
            if (name == kAnswerNames[a]) return Answered(g, static_cast<Answer>(a), now);
        // Anything else (record notices, login data) is news, not an answer.
    }

    // Answers come back in the order the events went; one that skips ahead means the server
    // dropped those before it, which count as unanswered.
    void Answered(Game& g, Answer answer, int64_t now) {
        int64_t start = shared_.startNs.load(std::memory_order_relaxed);
        for (uint8_t i = 0; i < g.waiting; ++i) {
            int64_t entry = g.awaiting[(g.head + i) % kRing];
            if ((entry & 7) != answer) continue;
            stats_.unanswered += i;
            for (uint8_t k = 0; k < i; ++k) stats_.latencyMs.push_back(Censored(g.awaiting[(g.head + k) % kRing], now, start));
            int64_t due = start + (entry >> 3);
            stats_.latencyMs.push_back(static_cast<float>(now - due) / 1e6f);
            if (answer == Pong) stats_.writeMs.push_back(stats_.latencyMs.back());
            if (now <= shared_.endNs.load(std::memory_order_relaxed)) ++stats_.answeredInWindow;
            g.head = static_cast<uint8_t>((g.head + i + 1) % kRing);
            g.waiting = static_cast<uint8_t>(g.waiting - (i + 1));
            outstanding_.fetch_sub(i + 1, std::memory_order_relaxed);
            return;
        }
    }
    static float Censored(int64_t entry, int64_t now, int64_t start) {
        return static_cast<float>(now - (start + (entry >> 3))) / 1e6f;
    }

    void Schedule(int64_t start) {
        scheduled_ = true;
        // Slot s of n is due at s/n of each period.
        for (size_t j = 0; j < games_.size(); ++j)
            games_[j].dueNs = start + static_cast<int64_t>(slots_[j]) * shared_.periodNs / std::max(1, shared_.games);
        cursor_ = 0;
    }

    // A day of play: the clock, points and catches, ranking pages, records, snapshots and the
    // tournament screen's polls, one event each second.
    enum Kind { Clock, Points, Fish, Status, Record, Page, Snapshot, Clock2, Seats, Mine, kKinds };

    void SendDue(Game& g, int64_t now) {
        int64_t due = g.dueNs;
        g.dueNs += shared_.periodNs;
        ++stats_.due;
        int64_t start = shared_.startNs.load(std::memory_order_relaxed);
        if (g.stage != Stage::Open) {
            ++stats_.unanswered;
            stats_.latencyMs.push_back(static_cast<float>(shared_.endNs.load(std::memory_order_relaxed) - due) / 1e6f);
            return;
        }
        if (g.waiting == kRing) {  // the server is a minute behind this game
            ++stats_.notSent;
            return;
        }
        stats_.lagMs.push_back(static_cast<float>(now - due) / 1e6f);
        Kind kind = static_cast<Kind>(g.step++ % kKinds);
        const int slot = slots_[LocalOf(g)];
        // Weights every species can reach, so the server stores them rather than refusing them.
        double w = 0.2 + static_cast<double>((g.step * 37 + static_cast<uint64_t>(slot)) % 160) / 100.0;
        // Built by appending into one reused buffer: no allocation per event.
        std::string& t = text_;
        t.clear();
        auto number = [&t](auto value) {
            char digits[32];
            int n;
            if constexpr (std::is_floating_point_v<decltype(value)>) n = std::snprintf(digits, sizeof digits, "%.2f", value);
            else n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
            t.append(digits, static_cast<size_t>(n));
        };
        auto self = [&] {
            t += "\"bench-";
            number(slot);
            t += '"';
        };
        Answer answer = Pong;
        switch (kind) {
            case Clock:
            case Clock2:
                t += "42[\"GET_UNIX_TIME\"]";
                answer = UnixTime;
                break;
            case Points: {
                int points = 1 + static_cast<int>(g.step % 7);
                g.points += points;
                t += "42[\"SET_POINTS_RANKING\",{\"playerID\":";
                self();
                t += ",\"playerName\":\"B\",\"points\":";
                number(points);
                t += ",\"isAward\":false}]";
                break;
            }
            case Fish:
                ++g.fish;
                g.weight += w;
                t += "42[\"SET_FISH_RANKING\",{\"playerID\":";
                self();
                t += ",\"playerName\":\"B\",\"fishWeight\":";
                number(w);
                t += "}]";
                break;
            case Status:
                t += "42[\"GET_TOURNAMENT_DATA_BY_ID\",{\"tournamentID\":1,\"playerID\":";
                self();
                t += "}]";
                answer = TournamentStatus;
                break;
            case Record:
                t += "42[\"CHECK_FISH_FOR_RECORD\",{\"playerID\":";
                self();
                t += ",\"fishID\":";
                number(slot % 24);
                t += ",\"weight\":";
                number(w);
                t += ",\"baitID\":1,\"mapID\":0}]";
                break;
            case Page:
                t += "42[\"GET_RANKINGS\",{\"offset\":";
                number((slot % 50) * 20);
                t += ",\"itemsLimit\":20}]";
                answer = RankingPage;
                break;
            case Snapshot:
                t += "42[\"UPDATE_PLAYER_DATA\",{\"playerId\":";
                self();
                t += ",\"playerName\":\"Bench ";
                number(slot);
                t += "\",\"rangingPoints\":";
                number(g.points);
                t += ",\"playerlevel\":1,\"playerExp\":";
                number(g.points * 10);
                t += ",\"silverCoins\":1000,\"goldCoins\":10,\"totalFish\":";
                number(g.fish);
                t += ",\"totalFishWeight\":";
                number(g.weight);
                t += ",\"boostXp\":0,\"boostCoins\":0,\"spinner\":0,\"snapshotVersion\":";
                number(++g.snapshots);
                t += "}]";
                break;
            case Seats:
                t += "42[\"GET_TOURNAMENT_PARTICIPANTS\",1]";
                answer = Participants;
                break;
            case Mine:
                t += "42[\"GET_MY_RANKING\",";
                self();
                t += "]";
                answer = MyRanking;
                break;
            case kKinds: break;
        }
        frame_.clear();
        AppendMaskedFrame(frame_, 0x1, text_, g.maskState);
        if (answer == Pong) AppendMaskedFrame(frame_, 0x9, {}, g.maskState);
        g.awaiting[(g.head + g.waiting) % kRing] = ((due - start) << 3) | answer;
        ++g.waiting;
        outstanding_.fetch_add(1, std::memory_order_relaxed);
        Write(g, frame_);
    }

    // The end of the run: what is still unanswered counts with the time it has waited so far.
    void Finish(int64_t now) {
        int64_t start = shared_.startNs.load(std::memory_order_relaxed);
        for (auto& g : games_) {
            for (uint8_t i = 0; i < g.waiting; ++i)
                stats_.latencyMs.push_back(Censored(g.awaiting[(g.head + i) % kRing], now, start));
            stats_.unanswered += g.waiting;
            outstanding_.fetch_sub(g.waiting, std::memory_order_relaxed);
            g.waiting = 0;
            Kill(g);
        }
    }

    OpenLoopShared& shared_;
    int thread_;
    int epoll_ = -1;
    int opened_ = 0, logged_ = 0, failed_ = 0;
    bool scheduled_ = false;
    size_t cursor_ = 0;
    std::vector<int> slots_;
    std::vector<Game> games_;
    std::vector<bool> wantWrite_;
    std::atomic<int64_t> outstanding_{0};
    OpenLoopStats stats_;
    std::string text_, frame_;
    char scratch_[64 * 1024];
};

}  // namespace lakeside::bench
