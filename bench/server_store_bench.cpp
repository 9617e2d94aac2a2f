// Write cost of the game server's storage, SQLite against PostgreSQL: a group-commit batch of
// many accounts, and the writes a player waits for one at a time (a cloud save, a new secret).
// The PostgreSQL rows run when LAKESIDE_TEST_POSTGRES_URL names a server (scripts/test-services.sh
// start gives a private one), each in a fresh schema.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "server/PgScratchSchema.h"
#include "server/StorageFactory.h"

using namespace lakeside::server;

namespace {

struct Database {
    std::filesystem::path dir;
    std::unique_ptr<PgScratchSchema> schema;
    std::unique_ptr<Storage> storage;
};

// A fresh database of the engine the benchmark's first argument names (0 SQLite, 1 PostgreSQL).
std::unique_ptr<Database> Open(benchmark::State& state) {
    auto d = std::make_unique<Database>();
    if (state.range(0) == 0) {
        d->dir = std::filesystem::temp_directory_path() / ("lakeside-store-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d->dir);
        std::filesystem::create_directories(d->dir);
        d->storage = StorageFactory::Open((d->dir / "server.db").string());
        state.SetLabel("SQLite");
        return d;
    }
    const char* url = std::getenv("LAKESIDE_TEST_POSTGRES_URL");
    if (!url || !*url) {
        state.SkipWithError("LAKESIDE_TEST_POSTGRES_URL is not set");
        return nullptr;
    }
    d->schema = std::make_unique<PgScratchSchema>(url, "bench");
    d->storage = StorageFactory::Open(d->schema->url());
    state.SetLabel("PostgreSQL");
    return d;
}

void Close(std::unique_ptr<Database>& d) {
    if (!d) return;
    d->storage.reset();
    d->schema.reset();
    if (!d->dir.empty()) std::filesystem::remove_all(d->dir);
}

PlayerAccount Account(int i, int round) {
    PlayerAccount p;
    p.id = "bench-" + std::to_string(i);
    p.name = "Bench " + std::to_string(i);
    p.country = "Norway";
    p.platform = "Linux";
    p.points = round;
    p.level = 12;
    p.silver = 1000 + round;
    p.totalFish = round;
    p.totalFishWeight = 0.5 * round;
    return p;
}

// One committed batch of range(1) changed accounts and a daily record, as the committer writes it.
void SaveBatch(benchmark::State& state) {
    auto d = Open(state);
    if (!d) return;
    const int n = static_cast<int>(state.range(1));
    int round = 0;
    std::vector<PlayerAccount> batch(static_cast<size_t>(n));
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < n; ++i) batch[static_cast<size_t>(i)] = Account(i, round);
        d->storage->SaveBatch(batch, {DailyRecord{round % 24, "bench-1", "Bench", "Norway", 0.5 * round, 1, 0, round}});
    }
    state.SetItemsProcessed(state.iterations() * n);
    Close(d);
}
BENCHMARK(SaveBatch)->ArgsProduct({{0, 1}, {1, 100, 1000, 10000}})->Unit(benchmark::kMillisecond)->UseRealTime();

// A cloud save of a 20 kB game, answered only after its commit.
void SaveCloudSlot(benchmark::State& state) {
    auto d = Open(state);
    if (!d) return;
    std::string data(20000, 'g');
    int i = 0;
    for (auto _ : state) d->storage->SaveCloudSlot("bench-" + std::to_string(i++ % 100), "PlayerData", "level 12", data, i);
    state.SetItemsProcessed(state.iterations());
    Close(d);
}
BENCHMARK(SaveCloudSlot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A new account's secret, committed before the login is answered.
void SetSecretHash(benchmark::State& state) {
    auto d = Open(state);
    if (!d) return;
    int i = 0;
    for (auto _ : state) d->storage->SetSecretHash("bench-" + std::to_string(i++), std::string(32, 'h'));
    state.SetItemsProcessed(state.iterations());
    Close(d);
}
BENCHMARK(SetSecretHash)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
