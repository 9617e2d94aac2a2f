#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "server/SqliteStorage.h"
#include "support/TempDir.h"

using namespace lakeside;
using lakeside::server::PlayerAccount;
using lakeside::server::SqliteStorage;

namespace {
PlayerAccount Player(int i, int points) {
    PlayerAccount p;
    p.id = "player-" + std::to_string(i);
    p.name = "Angler " + std::to_string(i);
    p.points = points;
    p.level = 3;
    p.totalFish = i;
    p.totalFishWeight = 1.25 * i;
    p.snapshotVersion = points;
    return p;
}
}  // namespace

// Saving a player again updates the stored row, and the log is copied back into the file
// while the storage is open, not only when it closes.
TEST(SqliteStorage, SavesUpdateRowsAndTheLogReachesTheFileWhileOpen) {
    test::TempDir dir;
    const std::string path = dir.file("server.db");
    {
        SqliteStorage db(path);
        const auto before = std::filesystem::file_size(path);
        for (int round = 1; round <= 3; ++round) {
            std::vector<PlayerAccount> batch;
            for (int i = 0; i < 2000; ++i) batch.push_back(Player(i, round * 10));
            db.SaveBatch(batch, {});
        }
        auto stored = db.FindPlayer("player-7");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->points, 30);
        EXPECT_EQ(stored->snapshotVersion, 30);
        EXPECT_DOUBLE_EQ(stored->totalFishWeight, 8.75);
        EXPECT_EQ(db.LoadPlayers().size(), 2000u);
        // The writer itself leaves the log alone until it is large; the copy comes from aside.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::filesystem::file_size(path) <= before + 100 * 1024 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GT(std::filesystem::file_size(path), before + 100 * 1024);
    }
    SqliteStorage again(path);
    auto players = again.LoadPlayers();
    ASSERT_EQ(players.size(), 2000u);
    for (const auto& p : players) EXPECT_EQ(p.points, 30) << p.id;
}
