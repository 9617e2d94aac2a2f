// The server as a hostile player meets it: forged values, look-alike ids and names, floods,
// banned players who keep talking, and peers that never read.
#include <gtest/gtest.h>

#include "RawPeer.h"
#include "ServerFixture.h"
#include "online/protocol/ProtocolRecords.h"
#include "platform/json/JsonHelper.h"
#include "server/StoredValueRules.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;

namespace {
template <class T>
T Read(const std::optional<std::string>& text) {
    return json::FromText<T>(text.value_or("{}"));
}
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
void WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
}  // namespace

class Hardening : public ServerFixture {
protected:
    Hardening() { options.eventsPerSecond = 0; }
};

TEST_F(Hardening, ForgedSnapshotsCannotBuyTheRankingOrBreakThePurse) {
    TestClient honest(url()), cheat(url());
    honest.Login("honest", "Hana");
    honest.Emit("SET_POINTS_RANKING", R"({"points":900})");
    honest.Sync();
    cheat.Login("cheat", "Chet");
    cheat.Emit("UPDATE_PLAYER_DATA",
               R"({"playerId":"cheat","rangingPoints":40,"playerlevel":3,"silverCoins":70,"goldCoins":2,"totalFish":3,"totalFishWeight":2.5})");
    cheat.Sync();
    // As the issue's tester sent them: first in the ranking, a negative purse, a level below the table.
    cheat.Emit("UPDATE_PLAYER_DATA",
               R"({"playerId":"cheat","rangingPoints":2147483647,"playerlevel":-7,"silverCoins":71,"goldCoins":-2147483648,"totalFish":3,"totalFishWeight":2.5})");
    cheat.Emit("SET_POINTS_RANKING", R"({"points":2000000000})");
    cheat.Emit("SET_FISH_RANKING", R"({"fishWeight":5000})");
    cheat.Sync();
    auto p = state->Player("cheat").value();
    EXPECT_EQ(p.points, 40);
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(p.gold, 2);
    EXPECT_EQ(p.silver, 71);  // the honest member of the same snapshot is taken
    EXPECT_EQ(p.totalFish, 3);
    cheat.Emit("GET_RANKINGS", R"({"offset":0,"itemsLimit":1})");
    auto top = JsonHelper::FromJson<RankingEntry>(JsonHelper::fixJson(cheat.Wait("USER_GET_RANKINGS").value_or("[]")));
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].PLAYER_ID, "honest");
    std::string log = logged();
    EXPECT_NE(log.find("refused in UPDATE_PLAYER_DATA of 'cheat': rangingPoints 2147483647"), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.1:"), std::string::npos);

    // The stored copy is what a restart brings back.
    StopServer();
    StartServer();
    auto again = state->Player("cheat").value();
    EXPECT_EQ(again.points, 40);
    EXPECT_EQ(again.gold, 2);
}

TEST_F(Hardening, MadeUpFishMakeNoDailyRecordsAndTheAnswerStaysOnePerSpecies) {
    TestClient c(url());
    c.Login("flood", "Flo");
    const int species = state->catalog().fishCount();
    for (int id = species; id < species + 300; ++id)
        c.Emit("CHECK_FISH_FOR_RECORD", R"({"fishID":)" + std::to_string(id) + R"(,"weight":1.0,"baitID":0,"mapID":0})");
    c.Emit("CHECK_FISH_FOR_RECORD", R"({"fishID":0,"weight":2.5,"baitID":0,"mapID":0})");   // a 2.5 kg roach
    c.Emit("CHECK_FISH_FOR_RECORD", R"({"fishID":1,"weight":1.0,"baitID":9999,"mapID":0})");
    c.Emit("CHECK_FISH_FOR_RECORD", R"({"fishID":1,"weight":1.0,"baitID":0,"mapID":77})");
    c.Sync();
    EXPECT_FALSE(c.Received("USER_SET_RECORD"));
    EXPECT_TRUE(state->Records().empty());
    // Every species twice over: still one row each.
    for (int round = 0; round < 2; ++round)
        for (int id = 0; id < species; ++id)
            c.Emit("CHECK_FISH_FOR_RECORD", R"({"fishID":)" + std::to_string(id) + R"(,"weight":)" +
                                                std::to_string(0.5 + round * 0.1) + R"(,"baitID":0,"mapID":0})");
    c.Emit("GET_RECORDS");
    auto rows = JsonHelper::FromJson<RecordsEntry>(JsonHelper::fixJson(c.Wait("USER_DOWNLOAD_RECORDS").value_or("[]")));
    EXPECT_EQ(static_cast<int>(rows.size()), species);
    EXPECT_NE(logged().find("no such fish"), std::string::npos);
}

TEST_F(Hardening, NamesFromLoginAndSnapshotsGoThroughTheNameCheck) {
    TestClient a(url()), b(url()), c(url());
    a.Login("a", "Ann");
    b.Login("b", "ann");  // taken: the new account keeps its old, empty name
    EXPECT_NE(state->Player("b")->name, "ann");
    b.EmitRecord("UPDATE_PLAYER_DATA", PlayerDataStorage{"b", "ANN", 0, 1});
    b.Sync();
    EXPECT_NE(state->Player("b")->name, "ANN");
    b.EmitRecord("UPDATE_PLAYER_DATA", PlayerDataStorage{"b", "Bea", 0, 1});
    b.Sync();
    EXPECT_EQ(state->Player("b")->name, "Bea");
    // Disallowed texts keep the old name by every path.
    c.Login("c", "Cid");
    for (const char* bad : {"Cid\nforged row", "\x1b[31mRed", "   "}) {
        c.EmitRecord("UPDATE_PLAYER_DATA", PlayerDataStorage{"c", bad, 0, 1});
        c.EmitRecord("CHECK_PLAYER_NAME", CheckPlayerNameData{"c", bad});
        EXPECT_EQ(Read<CheckNameResultData>(c.Wait("USER_CHECK_PLAYER_NAME")).changeNameResult, 1) << bad;
    }
    EXPECT_EQ(state->Player("c")->name, "Cid");
    TestClient d(url());
    d.Login("d", "Dee\tTab");
    EXPECT_TRUE(state->Player("d")->name.empty());
}

TEST_F(Hardening, IdsWithControlCharactersAreNoAccounts) {
    TestClient real(url());
    real.Login("p1", "Pia");
    // The same id with a trailing NUL, a newline that would forge a log line, a terminal escape.
    for (const char* id : {R"(p1\u0000)", R"(p1\n[2026-01-01 00:00:00.000] [info] forged)", R"(\u001b]0;owned\u0007)"}) {
        TestClient twin(url());
        twin.Emit("USER_LOGING", std::string(R"({"playerID":")") + id + R"(","playerName":"Pia2"})");
        twin.Sync();
        EXPECT_FALSE(twin.Received("USER_LOGIN")) << id;
        EXPECT_FALSE(twin.Received("USER_LOGIN_SECRET")) << id;
    }
    EXPECT_EQ(state->playerCount(), 1u);
    std::string log = logged();
    EXPECT_EQ(log.find("\n[2026-01-01 00:00:00.000] [info] forged"), std::string::npos);
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_NE(log.find("unusable player id 'p1\\x00'"), std::string::npos) << log;
}

TEST_F(Hardening, PeerTextInLogsIsEscapedCutAndRateLimited) {
    // A 1 MB claimed id full of newlines, then a burst of bad events from one connection.
    TestClient c(url());
    std::string huge;
    for (int i = 0; i < 40000; ++i) huge += "x\\n[warn] ";
    c.Emit("USER_LOGING", R"({"playerID":")" + huge + R"("})");
    for (int i = 0; i < 200; ++i) c.Emit("SET_POINTS_RANKING", R"({"points":1})");  // not logged in
    c.Sync();
    std::string log = logged();
    EXPECT_LT(log.size(), 4000u) << "the log grew by " << log.size();
    EXPECT_EQ(log.find("\n[warn] "), std::string::npos);
    EXPECT_LE(Count(log, "dropped SET_POINTS_RANKING"), 1u);
    // After the quiet second the count of what was left out is told.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    c.Emit("SET_POINTS_RANKING", R"({"points":1})");
    c.Sync();
    EXPECT_NE(logged().find("more warnings about this connection were not logged"), std::string::npos);
}

TEST_F(Hardening, ABannedConnectionIsToldClosedAndChangesNothingMore) {
    TestClient a(url()), other(url());
    a.Login("a", "Ann");
    other.Login("o", "Oto");
    a.Emit("SET_POINTS_RANKING", R"({"points":10})");
    a.Sync();

    // Known to the server at once (in-process ban): whatever the connection sends is not applied.
    state->SetBanned("a", true);
    a.Emit("SET_POINTS_RANKING", R"({"points":500})");
    a.Emit("SET_FISH_RANKING", R"({"fishWeight":1.5})");
    a.Emit("CHECK_FISH_FOR_RECORD", R"({"fishID":0,"weight":1.5,"baitID":0,"mapID":0})");
    a.EmitRecord("CHECK_PLAYER_NAME", CheckPlayerNameData{"a", "Banned Ann"});
    a.EmitRecord("UPDATE_PLAYER_DATA", PlayerDataStorage{"a", "Ann", 900, 5, 0, 999, 999});
    a.Sync();
    auto p = state->Player("a").value();
    EXPECT_EQ(p.points, 10);
    EXPECT_EQ(p.totalFish, 0);
    EXPECT_EQ(p.name, "Ann");
    EXPECT_EQ(p.silver, 0);
    EXPECT_TRUE(state->Records().empty());
    state->SetBanned("a", false);

    // Through the admin command's file: the connection is told and closed.
    storage->SetBanned("a", true);
    EXPECT_TRUE(a.Wait("USER_BANED"));
    WaitFor([&] { return !a.client->connected(); });
    EXPECT_FALSE(a.client->connected());
    other.Emit("GET_MY_RANKING", "o");
    EXPECT_EQ(Read<GetMyRankingData>(other.Wait("USER_GET_MY_RANKING")).totalUsers, 1);  // banned players leave the ranking
    EXPECT_NE(logged().find("closed the connection of 'a'"), std::string::npos);
    TestClient again(url());
    again.EmitRecord("USER_LOGING", PlayerLoginData{"a", "Ann", "Linux", "English", IssuedSecrets()["a"]});
    EXPECT_TRUE(again.Wait("USER_BANED"));
    EXPECT_FALSE(again.Received("USER_LOGIN"));
    state->SetBanned("a", false);
    TestClient back(url());
    back.Login("a", "Ann");
}

class HardeningLimits : public ServerFixture {
protected:
    HardeningLimits() {
        options.eventsPerSecond = 5;
        options.newAccountsPerAddressPerMinute = 3;
    }
};

TEST_F(HardeningLimits, PingsCountInTheEventRate) {
    RawPeer p(options.port);
    ASSERT_EQ(p.Read(2).size(), 2u);  // open, connect
    std::string flood;
    for (int i = 0; i < 60; ++i) flood += ClientFrame(0x1, "2") + ClientFrame(0x9, "x");
    p.Send(flood);
    size_t pongs = 0;
    for (auto& [op, text] : p.Read(1000, std::chrono::milliseconds(500)))
        if (op == 0xA || text == "3") ++pongs;
    EXPECT_LE(pongs, 12u);  // the burst of twice the rate, and a little refill
    EXPECT_TRUE(p.WaitClosed());  // a peer that floods is not a game
}

TEST_F(HardeningLimits, NewAccountsPerAddressPerMinute) {
    for (int i = 0; i < 3; ++i) {
        TestClient c(url());
        c.Login("new" + std::to_string(i), "N" + std::to_string(i));
    }
    TestClient fourth(url());
    fourth.EmitRecord("USER_LOGING", PlayerLoginData{"new3", "N3", "Linux", "English", ""});
    EXPECT_EQ(Read<LoginRefusedData>(fourth.Wait("USER_LOGIN_REFUSED")).reason, "too many new accounts");
    EXPECT_FALSE(state->Player("new3"));
    TestClient known(url());
    known.Login("new0", "N0");  // an existing account logs in as ever
    now += 61;
    TestClient later(url());
    later.Login("new3", "N3");
}

class HardeningOutput : public ServerFixture {
protected:
    HardeningOutput() {
        options.eventsPerSecond = 0;
        options.maxQueuedBytes = 64 << 20;
        options.maxTotalQueuedBytes = 6 << 20;
    }
};

TEST_F(HardeningOutput, TheNewestSlowReaderIsDroppedAtTheCap) {
    const std::string slot = std::string(500 * 1024, 's');
    TestClient owner(url());
    owner.Login("big", "Big");
    owner.EmitRecord("SAVE_CLOUD_GAME", CloudGameSave{"PlayerData", "", slot});
    ASSERT_TRUE(owner.Wait("USER_SAVE_CLOUD_GAME"));
    auto loginRaw = [&](RawPeer& p) {
        p.Read(2);
        p.Event(R"(["USER_LOGING",{"playerID":"big","secret":")" + IssuedSecrets()["big"] + R"("}])");
        return !p.WaitEvent("USER_LOGIN").empty();
    };
    RawPeer older(options.port, 4096), newer(options.port, 4096);
    ASSERT_TRUE(loginRaw(older));
    ASSERT_TRUE(loginRaw(newer));
    // Neither reads: the older asks for about 4 MB, the newer for more, past the cap together.
    for (int i = 0; i < 8; ++i) older.Event(R"(["LOAD_CLOUD_GAME",{"name":"PlayerData"}])");
    WaitFor([&] { return srv->queuedTotal() > (2u << 20); });
    for (int i = 0; i < 12; ++i) newer.Event(R"(["LOAD_CLOUD_GAME",{"name":"PlayerData"}])");
    EXPECT_TRUE(newer.WaitClosed());
    WaitFor([&] { return srv->queuedTotal() < (6u << 20); });
    EXPECT_LT(srv->queuedTotal(), 6u << 20);
    // The older one is still served, once it reads.
    older.Event(R"(["GET_UNIX_TIME"])");
    EXPECT_FALSE(older.WaitEvent("GET_UNIX_TIME", std::chrono::seconds(10)).empty());
    EXPECT_NE(logged().find("dropping the newest slow reader"), std::string::npos);
    owner.Sync();
}
