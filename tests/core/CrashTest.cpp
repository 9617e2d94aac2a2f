// A process killed at any moment while saving must leave a store that opens and whose
// every key still parses.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "core/PlayerData.h"
#include "platform/json/JsonHelper.h"
#include "platform/store/PlayerPrefs.h"
#include "support/SmallCatalog.h"
#include "support/TempDir.h"

using namespace lakeside;

namespace {

// Runs in the forked child and never returns, so the child cannot go on into the test framework;
// only the kill ends it. The store is opened here, after the fork, so parent and child share no
// open store.
[[noreturn]] void SaveForever(const std::string& file) {
    auto store = PreferencesStore::Open(file);
    PlayerPrefs::Use(store.get());
    Catalogs catalogs = test::SmallCatalog();
    PlayerData pd;
    pd.UseCatalogs(catalogs);
    pd.StartPlayerData();
    for (long i = 0;; ++i) {
        pd.AddItem(static_cast<int>(i % 5), static_cast<int>(i % 3));
        pd.playerSilverCoins = static_cast<int>(i);
        pd.SavePlayerData();
        // Trims the list from 41 rods back to one, which keeps the saved text bounded and makes it
        // shrink as well as grow between saves.
        if (pd.PlayerRods.size() > 40) {
            while (pd.PlayerRods.size() > 1) pd.RemoveItem(0, pd.PlayerRods.back().uniqueId);
        }
        if (i % 7 == 0) pd.AddLicense(static_cast<int>(i % 10), "Map");
    }
}

template <class T>
void ExpectParses(PreferencesStore& s, const char* key) {
    // A missing key is fine: the child may die before its first save.
    if (!s.HasKey(key)) return;
    std::string text = s.GetString(key);
    EXPECT_NO_THROW(JsonHelper::FromJson<T>(text)) << key << ": " << text.substr(0, 200);
}

}  // namespace

TEST(CrashSafety, KilledWhileSavingTheStoreStillOpensAndParses) {
    test::TempDir dir;
    std::string file = dir.file("preferences.db");
    // The fixed seed repeats the same delays, though where a kill lands still depends on
    // scheduling.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayMs(2, 25);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int kills = 0;
    // The file is kept between rounds, so each child continues on what the last kill left behind.
    for (; kills < 60 && std::chrono::steady_clock::now() < deadline; ++kills) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone before the parent opens the store.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        auto s = PreferencesStore::Open(file);
        ASSERT_TRUE(s->movedAside().empty()) << "the store was damaged after kill " << kills;
        ExpectParses<PlayerData::CSaveData>(*s, "PlayerData");
        ExpectParses<PlayerData::CRods>(*s, "PlayerRods");
        ExpectParses<PlayerData::CReels>(*s, "PlayerReels");
        ExpectParses<PlayerData::CLines>(*s, "PlayerLines");
        ExpectParses<PlayerData::CHooks>(*s, "PlayerHooks");
        ExpectParses<PlayerData::CFloats>(*s, "PlayerFloats");
        ExpectParses<PlayerData::CBaits>(*s, "PlayerBaits");
        ExpectParses<PlayerData::CLicense>(*s, "PlayerLicence");
    }
    // Fails a run so slow that the deadline left too few kills to mean much.
    EXPECT_GE(kills, 50);
}
