// Cost of one fixed step of a small location with the angler fishing: the rig on the water,
// the line's links on the physics layer, the rod bend and the float (physics included).
// Run with --benchmark_repetitions=20 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include "FishingBenchLake.h"

using namespace lakeside;

namespace {

void BM_FixedStepWithTheRigOnTheWater(benchmark::State& state) {
    bench::FishingBenchLake lake("lakeside-fishing-bench", false);
    if (!lake.player->currentRodHandle || lake.player->currentRodHandle->rod_state != Rod::FISHING) {
        state.SkipWithError("the cast did not land");
        return;
    }
    for (auto _ : state) bench::TimedStep(*lake.world);  // one fixed step per frame
}
BENCHMARK(BM_FixedStepWithTheRigOnTheWater)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
