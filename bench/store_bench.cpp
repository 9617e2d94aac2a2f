// Cost of the profile's storage: one gear-list write and a full profile load.
// Run with --benchmark_repetitions=20 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"

using namespace lakeside;

namespace {

// Entries keep their default values; the benchmarks need the list lengths. The shortest gear list
// has 7 entries, so the item ids 0 to 6 that the set-up adds exist in all six lists.
Catalogs BenchCatalog() {
    Catalogs c;
    c.gameRods.resize(12);
    c.gameReels.resize(10);
    c.gameLines.resize(9);
    c.gameHooks.resize(9);
    c.gameFloats.resize(7);
    c.gameBaits.resize(28);
    c.gameFish.resize(24);
    c.LevelsExp = {0, 100, 200};
    c.LevelsRankingPoints = {0, 1, 2};
    return c;
}

struct Bench {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "lakeside-bench";
    std::unique_ptr<PreferencesStore> store;
    World world;
    GameManager* gm;
    Bench() {
        std::filesystem::remove_all(dir);
        store = PreferencesStore::Open((dir / "preferences.db").string());
        PlayerPrefs::Use(store.get());
        Log::SetLevel("warn");
        gm = world.CreateObject("GameManager")->AddComponent<GameManager>(BenchCatalog());
        world.Step(0.02f);
        // 500 owned pieces spread over the six lists.
        for (int i = 0; i < 500; ++i) gm->_playerData.AddItem(i % 6, i % 7);
        // Written once here so that the load benchmark finds the pieces in the store.
        gm->_playerData.SavePlayerData();
    }
    ~Bench() {
        // PlayerPrefs was given a raw pointer to the store, so it is cleared before the store is
        // destroyed. The directory goes last, once the database in it is closed.
        PlayerPrefs::Use(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

Bench& B() {
    // Built by the first benchmark that runs and shared with the other, so the set-up happens once
    // and stays outside the timed loops.
    static Bench b;
    return b;
}

void BM_GearListWrite(benchmark::State& state) {
    auto& pd = B().gm->_playerData;
    for (auto _ : state) pd.SavePlayerItemsData(0);
    state.counters["pieces"] = static_cast<double>(pd.PlayerRods.size());
}
BENCHMARK(BM_GearListWrite)->Unit(benchmark::kMicrosecond);

void BM_FullProfileLoad500(benchmark::State& state) {
    auto& pd = B().gm->_playerData;
    for (auto _ : state) {
        // Emptied so that each load starts from the same empty licence list.
        pd.PlayerLicense.clear();
        pd.LoadAllPlayerDataFromPrefs();
    }
    size_t owned = pd.PlayerRods.size() + pd.PlayerReels.size() + pd.PlayerLines.size() + pd.PlayerHooks.size() +
                   pd.PlayerFloats.size() + pd.PlayerBaits.size();
    state.counters["owned"] = static_cast<double>(owned);
}
BENCHMARK(BM_FullProfileLoad500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
