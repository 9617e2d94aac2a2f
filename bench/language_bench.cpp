// Cost of a text look-up (current language, fallback to English, missing key) and of
// reading every shipped language file at start-up.
#include <benchmark/benchmark.h>

#include "localisation/LanguageManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

using namespace lakeside;

namespace {

// Setup for the three look-up benchmarks. Each builds its own before its timed loop, so reading
// the files stays out of the figures.
struct Languages {
    World world;
    LanguageManager* lm;
    Languages() {
        Log::SetLevel("warn");
        lm = LanguageManager::Spawn(world, LAKESIDE_SOURCE_CONTENT);
    }
};

void GetTextCurrent(benchmark::State& state) {
    Languages l;
    l.lm->currentLanguageID = 1;
    for (auto _ : state) benchmark::DoNotOptimize(l.lm->GetText("NEW_PERSONAL_RECORD"));
}
BENCHMARK(GetTextCurrent);

void GetTextFallback(benchmark::State& state) {
    Languages l;
    l.lm->currentLanguageID = 42;  // no file: every look-up goes to English
    for (auto _ : state) benchmark::DoNotOptimize(l.lm->GetText("NEW_PERSONAL_RECORD"));
}
BENCHMARK(GetTextFallback);

void GetTextMissing(benchmark::State& state) {
    Languages l;
    l.lm->currentLanguageID = 1;
    // The key is meant to be in no language, so this times a look-up that finds nothing.
    for (auto _ : state) benchmark::DoNotOptimize(l.lm->GetText("NO_SUCH_KEY_ANYWHERE"));
}
BENCHMARK(GetTextMissing);

void LoadAllLanguages(benchmark::State& state) {
    Log::SetLevel("warn");
    // The settings are read once, outside the loop, and reused by each iteration, so their cost is
    // not measured.
    auto settings = LanguageManager::LoadSettings(LAKESIDE_SOURCE_CONTENT);
    for (auto _ : state) {
        // A new world each time makes the manager load its languages again. It is destroyed at the
        // end of the iteration, so the figure includes the teardown as well as the loading.
        World world;
        auto* lm = world.CreateObject("LanguageManager")->AddComponent<LanguageManager>(settings, LAKESIDE_SOURCE_CONTENT);
        benchmark::DoNotOptimize(lm->languages.size());
    }
}
BENCHMARK(LoadAllLanguages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
