// Cost of one fixed step of a small location during a fight: a fish on the hook swimming
// around its control point, the tug-of-war with the line, the loads, the overload watch, the
// rod bend, the rope and the panels (physics included).
// Run with --benchmark_repetitions=20 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include "FishingBenchLake.h"

using namespace lakeside;

namespace {

// A strike during a bite, as the angler's strike event makes it.
void Hook(MainPlayer& player) {
    Rod* rod = player.currentRodHandle;
    if (!rod || rod->rod_state != Rod::FISHING) return;
    player.messageBoxLock = true;
    rod->TakeFishDelay = 1e9f;
    rod->isTake = true;
    rod->fishTakeID = 0;
    rod->fishTakeWeight = 0.8f;
    rod->TakeFish();
}

void BM_FixedStepWithAHookedFish(benchmark::State& state) {
    bench::FishingBenchLake lake("lakeside-fight-bench", true);
    Hook(*lake.player);
    for (int i = 0; i < 100; ++i) lake.world->Step(0.02f);  // the fight under way
    Rod* rod = lake.player->currentRodHandle;
    if (!rod || !rod->fish) {
        state.SkipWithError("no fish on the hook");
        return;
    }
    int lost = 0;
    for (auto _ : state) {
        bench::TimedStep(*lake.world);  // one fixed step per frame
        if (!rod->fish) ++lost;
    }
    // Every timed step has to be a step of the fight.
    if (lost) state.SkipWithError("the fish got away during the run");
}
BENCHMARK(BM_FixedStepWithAHookedFish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
