// Two processes on one storage: the one holding the schedule runs the tournament, the other
// follows it, and joins and catches made on either count in the places.
#include <gtest/gtest.h>

#include <spdlog/sinks/null_sink.h>

#include "support/TempDir.h"
#include "server/GameState.h"
#include "server/SqliteStorage.h"
#include "server/TournamentRunner.h"

using namespace lakeside;
using namespace lakeside::server;

namespace {
class Nowhere : public Delivery {
public:
    void SendToPlayer(const std::string&, std::string) override {}
};

struct Process {
    SqliteStorage storage;
    GameState state;
    Nowhere delivery;
    TournamentRunner runner;
    Process(const std::string& file, std::atomic<int64_t>& now, int rivals)
        : storage(file),
          state(storage, [&now] { return now.load(); }),
          runner(state, delivery, std::make_shared<spdlog::logger>("t", std::make_shared<spdlog::sinks::null_sink_mt>()),
                 TournamentSchedule::FromText(R"({"Items":[{"mapID":0,"type":0,"entryFee":50,"duration":600,)"
                                              R"("maxParticipants":10,"weather":1,"day":0}]})",
                                              "test"),
                 TournamentRivals({{{0, {0.05f, 0.9f}}, {1, {0.05f, 1.2f}}}, {}, {}, {}}), rivals) {}

    protocol::TournamentJoinedData Join(const std::string& id, int tournament) {
        return runner.Join(id, protocol::JoinTournamentData{tournament, id, "Angler " + id, "English", 0, 50});
    }
    bool Catch(const std::string& id, int tournament) {
        std::string why;
        return runner.Catch(id, protocol::TournamentFishData{id, "Angler " + id, tournament, 0, 1, 0.5f}, why);
    }
};
}  // namespace

TEST(SharedTournament, TheFollowerStartsNothingAndItsPlayersArePlaced) {
    test::TempDir dir;
    std::atomic<int64_t> now{1'800'000'000};
    Process owner(dir.file("shared.db"), now, 0), follower(dir.file("shared.db"), now, 4);
    owner.runner.SetScheduling(true);
    follower.runner.SetScheduling(false);

    follower.runner.Tick();
    EXPECT_FALSE(follower.runner.Running()) << "a follower started a tournament";
    owner.runner.Tick();
    ASSERT_TRUE(owner.runner.Running());
    int id = owner.runner.Running()->id;
    now += 1;  // the follower reads the storage a second at most
    EXPECT_EQ(follower.runner.Current("bob").ID, id);

    EXPECT_EQ(follower.Join("bob", id).JOINED, "YES");
    EXPECT_EQ(owner.Join("ann", id).JOINED, "YES");
    EXPECT_EQ(follower.runner.Entries(id).size(), 1u) << "the follower seated rivals";
    EXPECT_TRUE(follower.Catch("bob", id));
    EXPECT_TRUE(follower.Catch("bob", id));
    EXPECT_TRUE(owner.Catch("ann", id));

    // A second on, each sees the other's players in the standings.
    now += 1;
    auto standings = owner.runner.Participants(id);
    ASSERT_EQ(standings.size(), 2u);
    EXPECT_EQ(standings[0].playerID, "bob");
    EXPECT_EQ(standings[0].value, 2.f);
    EXPECT_EQ(follower.runner.Participants(id).size(), 2u);

    now += 600;
    owner.runner.Tick();
    for (auto& e : owner.runner.Entries(id)) EXPECT_EQ(e.place, e.playerId == "bob" ? 1 : 2) << e.playerId;
    now += 1;
    EXPECT_EQ(follower.Join("carl", owner.runner.Running()->id).JOINED, "YES");  // the next one, followed
}
