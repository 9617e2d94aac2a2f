// The bot plays many trips through the real game, headless and seeded, as fast as the machine
// goes; afterwards the profile must still be sound and must read back from the store as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include <spdlog/fmt/fmt.h>

#include "app/BotAngler.h"
#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/json/JsonHelper.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"

namespace lakeside::test {

namespace {

// The sanitizer run sets a smaller number; the normal run plays the full 200.
int TripsToPlay() {
    if (const char* env = std::getenv("LAKESIDE_SOAK_TRIPS"); env && *env) {
        int n = std::atoi(env);
        if (n > 0) return n;
    }
    return 200;
}

// A trip that takes longer than this (simulated) means the bot is stuck.
constexpr float kTripCapSeconds = 900;

// Everything of the profile that the store keeps, by name, as text.
std::map<std::string, std::string> Stored(const PlayerData& p) {
    std::map<std::string, std::string> m;
#define LK_KEEP(field) m[#field] = fmt::format("{}", p.field)
    LK_KEEP(playerName);
    LK_KEEP(playerLevel);
    LK_KEEP(playerExp);
    LK_KEEP(playerPoints);
    LK_KEEP(playerGoldCoins);
    LK_KEEP(playerSilverCoins);
    LK_KEEP(playerTotalFish);
    LK_KEEP(playerTotalFishWeight);
    LK_KEEP(playerTotalGoldAwards);
    LK_KEEP(playerTotalSilverAwards);
    LK_KEEP(playerTotalBronzeAwards);
    LK_KEEP(brakeReelValue);
    LK_KEEP(speedReelValue);
    LK_KEEP(nameChangeCount);
    LK_KEEP(boatLicence);
    LK_KEEP(boostXP);
    LK_KEEP(boostCoins);
    LK_KEEP(spinner);
    LK_KEEP(noAds);
    LK_KEEP(reelType);
    LK_KEEP(weight_unit);
    LK_KEEP(fish_length_unit);
    LK_KEEP(graphicsLevel);
    LK_KEEP(terrainLevel);
    LK_KEEP(waterLevel);
    LK_KEEP(detailsLevel);
    LK_KEEP(fogLevel);
    LK_KEEP(music);
    LK_KEEP(sounds);
#undef LK_KEEP
    m["PlayerRods"] = JsonHelper::ToJson(p.PlayerRods);
    m["PlayerReels"] = JsonHelper::ToJson(p.PlayerReels);
    m["PlayerLines"] = JsonHelper::ToJson(p.PlayerLines);
    m["PlayerHooks"] = JsonHelper::ToJson(p.PlayerHooks);
    m["PlayerFloats"] = JsonHelper::ToJson(p.PlayerFloats);
    m["PlayerBaits"] = JsonHelper::ToJson(p.PlayerBaits);
    m["PlayerLicence"] = JsonHelper::ToJson(p.PlayerLicense);
    m["PlayerQuests"] = JsonHelper::ToJson(p.PlayerQuest);
    m["PlayerPersonalRecords"] = JsonHelper::ToJson(p.PlayerPersonalRecords);
    return m;
}

// The rules every profile keeps, whatever was played. Empty when all hold.
std::string Broken(const PlayerData& p) {
    std::string out;
    auto note = [&](const std::string& s) { out += (out.empty() ? "" : "; ") + s; };
    if (p.playerSilverCoins < 0) note(fmt::format("silver purse {}", p.playerSilverCoins));
    if (p.playerGoldCoins < 0) note(fmt::format("gold purse {}", p.playerGoldCoins));
    const char* names[] = {"rods", "reels", "lines", "hooks", "floats", "baits"};
    for (int category = 0; category <= 5; ++category) {
        p.WithList(category, [&](const auto& list) {
            bool starter = false;
            int active = 0;
            for (const auto& item : list) {
                if (item.wear < 0 || item.wear > 100)
                    note(fmt::format("{} piece {} (id {}) has wear {}", names[category], item.uniqueId, item.ID, item.wear));
                if (item.Ilosc < 0)
                    note(fmt::format("{} piece {} (id {}) has amount {}", names[category], item.uniqueId, item.ID, item.Ilosc));
                starter = starter || item.uniqueId == 0;
                active += item.isActive ? 1 : 0;
            }
            if (!starter) note(fmt::format("the starter piece of the {} is gone", names[category]));
            if (active > 1) note(fmt::format("{} {} are active at once", active, names[category]));
        });
    }
    return out;
}

}  // namespace

TEST(Soak, TheBotPlaysManyTripsAndTheProfileStaysSound) {
    const int trips = TripsToPlay();
    TempDir dir;
    std::map<std::string, std::string> before;
    BotAngler::Counts counts;
    {
        World world;
        GameSetup setup;
        GameSetup::Options options;
        options.dataDir = dir.path().string();
        options.seed = 1;
        options.offline = true;
        options.bot = true;
        options.botTrips = trips;
        std::string error;
        ASSERT_TRUE(setup.Start(world, options, error)) << error;
        BotAngler* bot = setup.bot();
        ASSERT_NE(bot, nullptr);
        // The story of every trip is in the log; a soak keeps only what goes wrong.
        Log::SetLevel("warn");
        setup.LoadFirstScene(world);

        int checkedTrips = 0;
        std::string broken;
        while (!bot->done()) {
            world.Step(1.f / 60.f);
            if (bot->secondsSinceTrip() > kTripCapSeconds) {
                Log::SetLevel("info");
                FAIL() << "the bot is stuck after " << bot->counts.trips << " trips: " << bot->Describe();
            }
            if (bot->counts.trips != checkedTrips) {
                checkedTrips = bot->counts.trips;
                broken = Broken(GameManager::Instance()->_playerData);
                if (!broken.empty()) break;
            }
        }
        Log::SetLevel("info");
        ASSERT_EQ(broken, "") << "after trip " << checkedTrips << ": " << bot->Describe();
        counts = bot->counts;
        std::printf("bot: %s\n", bot->Summary().c_str());
        const PlayerData& pd = GameManager::Instance()->_playerData;
        EXPECT_EQ(Broken(pd), "");
        EXPECT_EQ(pd.playerTotalFish, counts.catches) << "every landed fish is counted, sold or released";
        setup.Shutdown();
        before = Stored(pd);
    }
    EXPECT_EQ(counts.trips, trips);
    EXPECT_GT(counts.catches, 0) << "the bot fished but caught nothing";
    EXPECT_GE(counts.casts, counts.trips) << "every trip casts at least once";

    // A fresh profile read from the same file is the one the game left.
    auto store = PreferencesStore::Open(dir.file("preferences.db"));
    PlayerPrefs::Use(store.get());
    PlayerData reloaded;
    reloaded.LoadAllPlayerDataFromPrefs();
    std::map<std::string, std::string> after = Stored(reloaded);
    PlayerPrefs::Use(nullptr);
    for (const auto& [key, value] : before) EXPECT_EQ(after[key], value) << key << " did not read back as it was";
}

}  // namespace lakeside::test
