/*
 * Counts durations by upper bound and writes them out as Prometheus text. Add touches only the
 * shard that ThreadShard::Index picks, and the readers sum the same slot over all shards, so a
 * total read while others add is not a snapshot of one moment.
 */
#include "server/LatencyHistogram.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace lakeside::server {

namespace {
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}
}  // namespace

LatencyHistogram::LatencyHistogram(std::vector<double> bounds) : bounds_(std::move(bounds)) {
    // Equal neighbours pass is_sorted; the second of the two then never receives a count.
    if (bounds_.empty() || bounds_.size() > kMaxBuckets || !std::is_sorted(bounds_.begin(), bounds_.end()))
        throw std::invalid_argument("histogram bounds: 1 to 20, ascending");
    for (double b : bounds_) boundsNs_.push_back(static_cast<int64_t>(b * 1e9 + 0.5));
}

void LatencyHistogram::Add(std::chrono::nanoseconds d) {
    int64_t ns = std::max<int64_t>(0, d.count());
    // The first bound not below ns, so a value equal to a bound falls under it, as "le" means.
    // With bounds of 0.1 and 0.5 s, 100 ms gives 0, 200 ms gives 1 and 600 ms gives 2, the
    // overflow slot.
    size_t i = static_cast<size_t>(std::lower_bound(boundsNs_.begin(), boundsNs_.end(), ns) - boundsNs_.begin());
    Shard& mine = shards_[ThreadShard::Index()];
    mine.counts[i].fetch_add(1, std::memory_order_relaxed);
    mine.sumNs.fetch_add(static_cast<uint64_t>(ns), std::memory_order_relaxed);
}

uint64_t LatencyHistogram::Bucket(size_t i) const {
    uint64_t n = 0;
    for (auto& s : shards_) n += s.counts[i].load(std::memory_order_relaxed);
    return n;
}

uint64_t LatencyHistogram::count() const {
    uint64_t n = 0;
    for (size_t i = 0; i <= bounds_.size(); ++i) n += Bucket(i);
    return n;
}

void LatencyHistogram::AppendText(std::string& out, const std::string& name, const std::string& help) const {
    out += "# HELP " + name + " " + help + "\n# TYPE " + name + " histogram\n";
    // The count is the buckets' total, so it always equals the "+Inf" bucket even while
    // other threads keep adding.
    uint64_t running = 0;
    for (size_t i = 0; i < bounds_.size(); ++i) {
        running += Bucket(i);
        out += name + "_bucket{le=\"" + Number(bounds_[i]) + "\"} " + std::to_string(running) + "\n";
    }
    running += Bucket(bounds_.size());
    uint64_t sum = 0;
    // Read after the buckets, so under load the sum and the count can be a few adds apart.
    for (auto& s : shards_) sum += s.sumNs.load(std::memory_order_relaxed);
    out += name + "_bucket{le=\"+Inf\"} " + std::to_string(running) + "\n";
    out += name + "_sum " + Number(static_cast<double>(sum) / 1e9) + "\n";
    out += name + "_count " + std::to_string(running) + "\n";
}

}  // namespace lakeside::server
