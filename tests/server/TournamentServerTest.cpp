/*
 * Runs test clients against a live server and checks that tournament and record events reach the
 * right players and outlast a restart. A client sends a named request with Emit and then Waits for
 * the matching reply, and state that no reply shows is read straight from storage. Time is moved
 * by writing the shared now instead of sleeping. The tournament test runs once for each storage
 * engine, while the record message test uses the plain fixture.
 */
#include <gtest/gtest.h>

#include "platform/json/JsonHelper.h"
#include "ServerFixture.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;

namespace {

class TournamentServer : public ServerFixture {
protected:
    // The options are set before the base SetUp, because the server is already up when the test
    // body asks for its url.
    void SetUp() override {
        options.rivals = 0;
        options.tournamentTickMs = 20;
        ServerFixture::SetUp();
    }
    // A reply that never came becomes an empty list, so the size check after it fails instead of
    // the test throwing on an empty optional.
    static std::vector<CParticipants> Parse(const std::optional<std::string>& text) {
        return JsonHelper::FromJson<CParticipants>(JsonHelper::fixJson(text.value_or("[]")));
    }
};

using TournamentServerOnEngines = OnEngines<TournamentServer>;

}  // namespace

TEST_P(TournamentServerOnEngines, TwoGamesJoinCatchSeeEachOtherAndARestartLosesNothing) {
    TestClient a(url()), b(url());
    a.Login("a", "Ann");
    b.Login("b", "Bob");
    a.Emit("GET_CURRENT_TOURNAMENT");
    auto t = json::FromText<TournamentData>(a.Wait("USER_GET_CURRENT_TOURNAMENT").value_or("{}"));
    ASSERT_GT(t.ID, 0);
    // Both join the same ID, read from the server's own answer. That ID is reused after the
    // restart to show it is still the same tournament.
    a.EmitRecord("JOIN_TOURNAMENT", JoinTournamentData{t.ID, "a", "Ann", "English", 0, 1});
    b.EmitRecord("JOIN_TOURNAMENT", JoinTournamentData{t.ID, "b", "Bob", "English", 1, 0});
    EXPECT_EQ(json::FromText<TournamentJoinedData>(a.Wait("USER_JOIN_TOURNAMENT").value_or("{}")).COINS_VALUE, t.ENTRY_FEE);
    EXPECT_EQ(json::FromText<TournamentJoinedData>(b.Wait("USER_JOIN_TOURNAMENT").value_or("{}")).JOINED, "YES");
    // A catch sent for someone else is not counted.
    b.EmitRecord("SEND_TOURNAMENT_FISH", TournamentFishData{"a", "Ann", t.ID, 0, 0, 9.f});
    a.EmitRecord("SEND_TOURNAMENT_FISH", TournamentFishData{"a", "Ann", t.ID, 0, 0, 0.5f});
    auto seen = b.Wait("USER_CATCH_FISH");
    ASSERT_TRUE(seen);
    EXPECT_EQ(json::FromText<PlayerCatchFishInfoData>(*seen).playerName, "Ann");
    EXPECT_FALSE(a.Received("USER_CATCH_FISH"));  // never one's own
    a.Emit("GET_TOURNAMENT_PARTICIPANTS", std::to_string(t.ID));
    auto before = Parse(a.Wait("USER_GET_TOURNAMENT_PARTICIPANTS"));
    ASSERT_EQ(before.size(), 2u);
    // a comes first with one counted catch, ahead of b with none. If b's message in a's name had
    // been accepted, a would have had two catches.
    EXPECT_EQ(before[0].playerID, "a");
    EXPECT_EQ(before[0].value, 1);
    EXPECT_TRUE(before[1].isOnline);

    // The server stops mid-tournament and comes back on the same file.
    StopServer();
    StartServer();
    // The old clients belonged to the stopped server, so a new one connects and logs in as b.
    // Nobody logs in as a, which is why a keeps its entry but shows as offline.
    TestClient c(url());
    c.Login("b", "Bob");
    c.Emit("GET_TOURNAMENT_PARTICIPANTS", std::to_string(t.ID));
    auto after = Parse(c.Wait("USER_GET_TOURNAMENT_PARTICIPANTS"));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].playerID, "a");
    EXPECT_EQ(after[0].value, 1);
    EXPECT_FALSE(after[0].isOnline);  // a has not come back
    c.Emit("GET_CURRENT_TOURNAMENT");
    auto again = json::FromText<TournamentData>(c.Wait("USER_GET_CURRENT_TOURNAMENT").value_or("{}"));
    EXPECT_EQ(again.ID, t.ID);
    EXPECT_EQ(again.JOINED, "YES");
    EXPECT_EQ(again.NUM_OF_PARTICIPANTS, 2);

    // The end: the next tournament is announced to everyone online, the old one is settled.
    now += t.DURATION;
    // c sends no request here: moving the clock by the full DURATION is enough for the server to
    // announce the next tournament itself.
    auto news = c.Wait("NEW_TOURNAMENT_STARTED");
    ASSERT_TRUE(news);
    EXPECT_EQ(json::FromText<NewTournamentNotyficationData>(*news).map_id, 1);
    c.EmitRecord("GET_TOURNAMENT_DATA_BY_ID", GetTournamentData{t.ID, "b"});
    EXPECT_EQ(json::FromText<CurrentTournamentData>(c.Wait("USER_GET_TOURNAMENT_DATA_BY_ID").value_or("{}")).STATUS,
              "ENDED");
    // Places are read from storage to show that the settlement was written: a with one catch is 1,
    // b with none is 2.
    auto entries = storage->LoadTournamentEntries(t.ID);
    ASSERT_EQ(entries.size(), 2u);
    for (auto& e : entries) EXPECT_EQ(e.place, e.playerId == "a" ? 1 : 2);
}

// The first argument is the instantiation prefix, which is left empty, and EngineName supplies the
// ending of each test name.
INSTANTIATE_TEST_SUITE_P(, TournamentServerOnEngines, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

TEST_F(TournamentServer, AClearRemovesOnlyTheRecordMessagesThePlayerWasShown) {
    TestClient a(url());
    a.Login("a", "Ann");
    a.Emit("GET_RECORDS_TIMES");
    auto times = json::FromText<RecordsTime>(a.Wait("USER_DOWNLOAD_RECORDS_TIMES").value_or("{}"));
    a.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"a","fishID":1,"weight":1.5})");
    // The catch must be handled before the clock moves, or it could fall into the following round.
    a.Sync();
    now = times.timeEnd;
    a.Emit("GET_RECORDS_MESSAGE", "a");
    auto shown = JsonHelper::FromJson<RecordsMessageEntry>(JsonHelper::fixJson(a.Wait("USER_DOWNLOAD_RECORDS_MESSAGES").value_or("")));
    ASSERT_EQ(shown.size(), 1u);
    // Another round ends before the player collects: its message was never shown.
    a.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"a","fishID":2,"weight":1.2})");
    a.Sync();
    now += 86400;
    // This asks for the records and not for the messages, so the second round's message can exist
    // without having been shown.
    a.Emit("GET_RECORDS");
    a.Wait("USER_DOWNLOAD_RECORDS");
    a.Emit("CLEAR_RECORDS_MESSAGE");
    a.Emit("GET_RECORDS_MESSAGE", "a");
    auto left = JsonHelper::FromJson<RecordsMessageEntry>(JsonHelper::fixJson(a.Wait("USER_DOWNLOAD_RECORDS_MESSAGES").value_or("")));
    // The clear took away fish 1, which had been shown, and kept fish 2. This very reply now shows
    // fish 2, so the second clear may remove it.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].fishID, 2);
    ASSERT_EQ(storage->LoadRecordMessages().size(), 1u);
    a.Emit("CLEAR_RECORDS_MESSAGE");
    a.Sync();
    EXPECT_TRUE(storage->LoadRecordMessages().empty());
}
