// What the server's counting costs one event: the event's counter, its two clock reads and the
// latency histogram, from one thread and from as many threads as the server runs network
// loops, all adding to the same counters.
#include <benchmark/benchmark.h>

#include <chrono>

#include "server/ServerMetrics.h"

namespace {

lakeside::server::ServerMetrics& Shared() {
    static lakeside::server::ServerMetrics metrics;
    return metrics;
}

// Exactly what a session adds around one event.
void CountedEvent(benchmark::State& state) {
    auto& metrics = Shared();
    auto counter = metrics.EventCounter("GET_UNIX_TIME");
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        metrics.CountEvent(counter);
        metrics.eventTime().Add(std::chrono::steady_clock::now() - started);
    }
}
BENCHMARK(CountedEvent)->ThreadRange(1, 16)->UseRealTime();

// The same with no counting, the floor it is measured against.
void UncountedEvent(benchmark::State& state) {
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(started);
    }
}
BENCHMARK(UncountedEvent)->ThreadRange(1, 16)->UseRealTime();

// A scrape: the whole text, with every event of the game registered.
void MetricsText(benchmark::State& state) {
    lakeside::server::ServerMetrics metrics;
    for (int i = 0; i < 40; ++i) metrics.EventCounter("EVENT_" + std::to_string(i));
    for (auto _ : state) benchmark::DoNotOptimize(metrics.Text(10000, 9000, true));
}
BENCHMARK(MetricsText);

}  // namespace

BENCHMARK_MAIN();
