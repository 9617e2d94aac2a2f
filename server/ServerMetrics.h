#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "server/LatencyHistogram.h"
#include "server/ThreadShard.h"

namespace lakeside::server {

// What the server counts for its operator, read as Prometheus text at /metrics. Every count on
// the connection and event paths is a relaxed atomic add: no lock, no allocation; the per-event
// ones go to the adding thread's own copy, so the network threads never share a cache line
// for them. Event names get a counter when a handler is registered, so a peer cannot make new ones.
class ServerMetrics {
public:
    // Why something was turned away.
    enum class Refusal {
        ConnectionLimit,  // too many connections from one address
        EventRate,        // events or pings over the per-connection rate
        FrameTooBig,
        Malformed,        // a packet or payload that could not be read
        SlowReader,       // a peer whose unread output passed its limit
        OutputCap,        // shed to bring all connections' output under the cap
        LoginRefused,     // a known account without its secret, or too many new accounts
        BannedLogin,
        BadRequest,       // an HTTP request that is neither the game's path nor an endpoint
        TlsHandshake,     // a TLS handshake that failed (a plain client, an old protocol, a scanner)
        Count
    };
    static const char* Name(Refusal r);

    ServerMetrics();

    void Accepted() { accepted_.fetch_add(1, std::memory_order_relaxed); }
    void LoggedIn() { logins_.fetch_add(1, std::memory_order_relaxed); }
    void Refused(Refusal r) { refusals_[static_cast<size_t>(r)].fetch_add(1, std::memory_order_relaxed); }
    // The counter of one event name, for the router to keep beside the handler; past
    // kMaxEvents names, the rest share the counter of unknown events.
    static constexpr size_t kMaxEvents = 255;
    static constexpr uint16_t kUnknownEvent = kMaxEvents;
    uint16_t EventCounter(std::string_view event);
    void CountEvent(uint16_t counter) {
        eventShards_[ThreadShard::Index()].counts[counter].fetch_add(1, std::memory_order_relaxed);
    }
    uint64_t EventCount(uint16_t counter) const;
    LatencyHistogram& eventTime() { return eventTime_; }
    LatencyHistogram& commitTime() { return commitTime_; }

    // The store's health, as the maintenance thread sees it on each round trip: healthy while
    // neither the last commit nor the last read (the ban poll) failed and one of them answered
    // within maxAge. Commits and reads are kept apart: a disk that still reads but no longer
    // takes writes is not healthy between two polls.
    enum class StoreCall { Read, Commit };
    void StoreAnswered(StoreCall call);
    void StoreFailed(StoreCall call);
    bool StoreHealthy(std::chrono::steady_clock::duration maxAge) const;

    // The whole exposition; the gauges are the server's own counts at the time of asking.
    std::string Text(size_t connections, size_t playersOnline, bool storeUp) const;

private:
    struct alignas(64) EventShard {
        std::array<std::atomic<uint64_t>, kMaxEvents + 1> counts{};
    };
    std::atomic<uint64_t> accepted_{0};
    std::atomic<uint64_t> logins_{0};
    std::array<std::atomic<uint64_t>, static_cast<size_t>(Refusal::Count)> refusals_{};
    mutable std::mutex eventsMutex_;  // registration and reading only
    std::deque<std::string> eventNames_;  // by counter
    std::array<EventShard, ThreadShard::kCount> eventShards_{};
    LatencyHistogram eventTime_;
    LatencyHistogram commitTime_;
    std::atomic<int64_t> storeAnsweredAt_{0};  // steady clock, ns; 0: never
    std::array<std::atomic<bool>, 2> storeFailing_{};  // by StoreCall
};

}  // namespace lakeside::server
