#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "server/ThreadShard.h"

namespace lakeside::server {

// Durations counted into fixed buckets. Any thread adds without a lock: one relaxed add for the
// bucket and one for the sum, on the copy of its own thread, so the event path stays cheap on
// every core at once. Reading adds the copies up.
class LatencyHistogram {
public:
    static constexpr size_t kMaxBuckets = 20;

    // Upper bounds in seconds, ascending; at most kMaxBuckets (an overflow bucket is added).
    explicit LatencyHistogram(std::vector<double> bounds);

    void Add(std::chrono::nanoseconds d);
    // The Prometheus text of the histogram `name`: _bucket lines (cumulative, with "+Inf"),
    // _sum and _count.
    void AppendText(std::string& out, const std::string& name, const std::string& help) const;
    uint64_t count() const;

private:
    struct alignas(64) Shard {
        std::array<std::atomic<uint64_t>, kMaxBuckets + 1> counts{};
        std::atomic<uint64_t> sumNs{0};
    };
    uint64_t Bucket(size_t i) const;

    std::vector<int64_t> boundsNs_;
    std::vector<double> bounds_;
    std::array<Shard, ThreadShard::kCount> shards_{};
};

}  // namespace lakeside::server
