/*
 * Counts what the server does and writes the totals as Prometheus text. An event name is turned
 * once into a small index, which the event path then uses to add to its thread's shard without a
 * lock. Text sums the shards and reads the other counters while they may still be moving, so one
 * reply is not an exact snapshot of a single moment. The store's health is kept apart from the
 * counts, as the time of the last answer and one failure flag per kind of call.
 */
#include "server/ServerMetrics.h"

#include <algorithm>
#include <vector>

namespace lakeside::server {

namespace {
// Steady time does not jump when the wall clock is set, so ages taken from it hold. Only
// differences between two readings mean anything.
int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A label value as the text format wants it.
std::string Escaped(std::string_view v) {
    std::string out;
    for (char c : v) {
        // A backslash or quote gets a backslash in front, and a line break becomes the two
        // characters \n. A raw one would end the label or the line early.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

void Head(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}
void Line(std::string& out, const std::string& series, uint64_t value) { out += series + " " + std::to_string(value) + "\n"; }
}  // namespace

const char* ServerMetrics::Name(Refusal r) {
    switch (r) {
        case Refusal::ConnectionLimit: return "connection_limit";
        case Refusal::EventRate: return "event_rate";
        case Refusal::FrameTooBig: return "frame_too_big";
        case Refusal::Malformed: return "malformed";
        case Refusal::SlowReader: return "slow_reader";
        case Refusal::OutputCap: return "output_cap";
        case Refusal::LoginRefused: return "login_refused";
        case Refusal::BannedLogin: return "banned_login";
        case Refusal::BadRequest: return "bad_request";
        case Refusal::TlsHandshake: return "tls_handshake";
        // Count only sizes the refusals array. Leaving it as a case without a default lets the
        // compiler warn when a new reason has no name.
        case Refusal::Count: break;
    }
    return "other";
}

// Events take microseconds, commits milliseconds: each scale has its own bounds.
ServerMetrics::ServerMetrics()
    : eventTime_({0.000005, 0.00001, 0.000025, 0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                  0.05, 0.1, 0.25, 1}),
      commitTime_({0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10}) {}

// Asking again for a known name gives the same index, so its counts carry on. The first 255 names
// get 0 to 254; a further new name gets 255, the shared slot at the end of each shard.
uint16_t ServerMetrics::EventCounter(std::string_view event) {
    std::lock_guard lock(eventsMutex_);
    for (size_t i = 0; i < eventNames_.size(); ++i)
        if (eventNames_[i] == event) return static_cast<uint16_t>(i);
    if (eventNames_.size() >= kMaxEvents) return kUnknownEvent;
    eventNames_.emplace_back(event);
    return static_cast<uint16_t>(eventNames_.size() - 1);
}

// The index must be at most kUnknownEvent, as it is not checked. Adds made during the sum may or
// may not be included.
uint64_t ServerMetrics::EventCount(uint16_t counter) const {
    uint64_t n = 0;
    for (auto& s : eventShards_) n += s.counts[counter].load(std::memory_order_relaxed);
    return n;
}

// The time is shared by both kinds of call, but only this call's flag is cleared. A read that
// answers therefore cannot hide a commit that failed.
void ServerMetrics::StoreAnswered(StoreCall call) {
    storeAnsweredAt_.store(SteadyNs(), std::memory_order_relaxed);
    storeFailing_[static_cast<size_t>(call)].store(false, std::memory_order_relaxed);
}

void ServerMetrics::StoreFailed(StoreCall call) { storeFailing_[static_cast<size_t>(call)].store(true, std::memory_order_relaxed); }

bool ServerMetrics::StoreHealthy(std::chrono::steady_clock::duration maxAge) const {
    int64_t at = storeAnsweredAt_.load(std::memory_order_relaxed);
    for (auto& failing : storeFailing_)
        if (failing.load(std::memory_order_relaxed)) return false;
    // Zero means no call has answered yet, so the store is not healthy before its first answer.
    if (at == 0) return false;
    // With a maxAge of 5 s, an answer 3 s old is healthy and one 6 s old is not.
    return SteadyNs() - at <= std::chrono::duration_cast<std::chrono::nanoseconds>(maxAge).count();
}

std::string ServerMetrics::Text(size_t connections, size_t playersOnline, bool storeUp) const {
    std::string out;
    out.reserve(8192);
    Head(out, "lakeside_connections", "gauge", "Connections open now, this request's included.");
    Line(out, "lakeside_connections", connections);
    Head(out, "lakeside_players_online", "gauge", "Players logged in now.");
    Line(out, "lakeside_players_online", playersOnline);
    Head(out, "lakeside_connections_accepted_total", "counter", "Connections accepted since the start.");
    Line(out, "lakeside_connections_accepted_total", accepted_.load(std::memory_order_relaxed));
    Head(out, "lakeside_logins_total", "counter", "Logins accepted since the start.");
    Line(out, "lakeside_logins_total", logins_.load(std::memory_order_relaxed));

    Head(out, "lakeside_events_total", "counter", "Events handled, by event name (\"other\": no handler takes it).");
    {
        std::vector<std::pair<std::string, uint64_t>> rows;
        {
            // Names are copied under the lock because a registration could grow the list
            // meanwhile. Sorting and formatting come after it is released.
            std::lock_guard lock(eventsMutex_);
            for (size_t i = 0; i < eventNames_.size(); ++i) rows.emplace_back(eventNames_[i], EventCount(static_cast<uint16_t>(i)));
        }
        std::sort(rows.begin(), rows.end());
        for (auto& [name, n] : rows) Line(out, "lakeside_events_total{event=\"" + Escaped(name) + "\"}", n);
        // Written even at zero, and after the sorted names, since the shared slot has no entry in
        // eventNames_.
        Line(out, "lakeside_events_total{event=\"other\"}", EventCount(kUnknownEvent));
    }

    Head(out, "lakeside_refusals_total", "counter", "Connections, events and logins turned away, by reason.");
    // Each reason gets a line even at zero, so its series exists before the first refusal.
    for (size_t i = 0; i < refusals_.size(); ++i)
        Line(out, std::string("lakeside_refusals_total{reason=\"") + Name(static_cast<Refusal>(i)) + "\"}",
             refusals_[i].load(std::memory_order_relaxed));

    eventTime_.AppendText(out, "lakeside_event_seconds", "Time to handle one event, from its frame to its answers queued.");
    commitTime_.AppendText(out, "lakeside_batch_commit_seconds", "Time to commit one batch of writes to the database.");
    Head(out, "lakeside_store_up", "gauge", "1 while the database answers.");
    Line(out, "lakeside_store_up", storeUp ? 1 : 0);
    return out;
}

}  // namespace lakeside::server
