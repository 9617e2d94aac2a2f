/*
 * Tests the game protocol end to end: clients send events over real sockets to a server owned by
 * the fixture, and the checks read the answers, the server's state and storage objects, and its
 * log. A client usually logs in first, which ties its connection to one player id, then emits
 * events and either waits for a named answer or syncs and checks that none came. Time comes from
 * the fixture's clock, which stands at 1800000000 until a test moves it. Some tests go below the
 * client class and write HTTP and WebSocket bytes by hand, to control exactly how they are split.
 */
#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include "RawPeer.h"
#include "ServerFixture.h"
#include "WsClientFrames.h"
#include "online/protocol/ProtocolRecords.h"
#include "platform/json/JsonHelper.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;

namespace {

// The name and the fish totals are the same for whichever id is passed. The test on foreign ids
// relies on the total of 4: a change there can only come from a fish event, not from another
// snapshot.
PlayerDataStorage Snapshot(const std::string& id, int points, int level, int silver, int gold) {
    PlayerDataStorage s;
    s.playerId = id;
    s.playerName = "Ann";
    s.rangingPoints = points;
    s.playerlevel = level;
    s.silverCoins = silver;
    s.goldCoins = gold;
    s.totalFish = 4;
    s.totalFishWeight = 3.5f;
    return s;
}

}  // namespace

using ServerSession = ServerFixture;
using ServerSessionOnEngines = OnEngines<ServerFixture>;
// The empty first argument leaves the suite name without a prefix. Each TEST_P of this suite runs
// once per engine, with EngineName supplying the suffix that tells the two runs apart.
INSTANTIATE_TEST_SUITE_P(, ServerSessionOnEngines, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

TEST_P(ServerSessionOnEngines, LoginRestoresTheStoredSnapshotAcrossARestart) {
    {
        // The inner scope destroys this client before the server stops, so the second login below
        // comes from a fresh connection.
        TestClient c(url());
        c.Login("p1", "Ann");
        c.Sync();
        // A new account has nothing to restore, so the game keeps its own coins.
        EXPECT_FALSE(c.Received("ON_LOGIN_DATA"));
        c.EmitRecord("UPDATE_PLAYER_DATA", Snapshot("p1", 120, 7, 900, 12));
        c.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"p1","fishID":4,"weight":1.5})");
        // Syncing here lets both events be handled before the client goes away and the server is
        // stopped.
        c.Sync();
    }
    // After the restart, what the login returns must have come from storage, not from the memory
    // of the first run.
    StopServer();
    StartServer();
    TestClient c(url());
    c.Login("p1", "Ann");
    auto data = c.Wait("ON_LOGIN_DATA");
    ASSERT_TRUE(data);
    auto d = json::FromText<OnGetDataLogin>(*data);
    EXPECT_EQ(d.RANKING_POINTS, 120);
    EXPECT_EQ(d.LEVEL, 7);
    EXPECT_EQ(d.SILVER_COINS, 900);
    EXPECT_EQ(d.GOLD_COINS, 12);
    auto records = state->Records();  // written by the batched save, read back from the file
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fishID, 4);
}

// A game whose platform and country carry an escaped NUL: its account is still saved with the
// others, and every game's answers keep coming (they wait for the commit of their batch).
TEST_P(ServerSessionOnEngines, ANulInAStoredTextDoesNotHoldUpTheCommits) {
    TestClient odd(url()), other(url());
    // The explicit lengths 6 and 3 keep the NUL inside the strings. Built from the bare literals,
    // they would end at it and hold just "Lin" and "N".
    protocol::PlayerLoginData d{"odd", "Odd", std::string("Lin\0ux", 6), std::string("N\0O", 3), ""};
    // The login record is sent by hand because this test needs its own platform and country values
    // in it.
    odd.EmitRecord("USER_LOGING", d);
    ASSERT_TRUE(odd.Wait("USER_LOGIN"));
    other.Login("other", "Other");
    // Points add up over the rounds, so the answers must read 5, 10 and 15. An answer that came
    // from before its own round's change would show a lower number.
    for (int i = 0; i < 3; ++i) {
        other.Emit("SET_POINTS_RANKING", R"({"playerID":"other","playerName":"Other","points":5,"isAward":false})");
        other.Emit("GET_MY_RANKING", "\"other\"");
        auto mine = other.Wait("USER_GET_MY_RANKING", std::chrono::seconds(3));
        ASSERT_TRUE(mine) << "no answer after a batch with the odd account";
        EXPECT_EQ(json::FromText<GetMyRankingData>(*mine).rankingPoints, 5 * (i + 1));
    }
    // The restart moves the check from live answers to stored rows: both accounts must be found,
    // and the other one with all 15 points.
    StopServer();
    StartServer();
    EXPECT_TRUE(storage->FindPlayer("odd").has_value());
    EXPECT_EQ(storage->FindPlayer("other")->points, 15);
}

// A game that quits right after its last change: the close waits for what was queued before it.
TEST_F(ServerSession, WhatWasSentBeforeTheCloseArrives) {
    {
        TestClient c(url());
        c.Login("p9", "Quick");
        c.Sync();
        // Each snapshot replaces the one before and carries its own number of coins, so the stored
        // value tells how far the server got: 17 would mean that the last three were lost.
        for (int coins = 1; coins <= 20; ++coins) c.EmitRecord("UPDATE_PLAYER_DATA", Snapshot("p9", 0, 1, coins, 0));
        // There is deliberately no Sync before this call. It would wait for the server first, and
        // the test would no longer show anything about closing with events still queued.
        c.client->Close();
    }
    TestClient c(url());
    c.Login("p9", "Quick");
    auto data = c.Wait("ON_LOGIN_DATA");
    ASSERT_TRUE(data);
    EXPECT_EQ(json::FromText<OnGetDataLogin>(*data).SILVER_COINS, 20);  // within the burst the server takes
}

// The clock of the fixture is fixed, so the answer can be compared as exact text. It is a bare
// JSON number, without quotes.
TEST_F(ServerSession, ClockAnswersWithTheServerTime) {
    TestClient c(url());
    c.Emit("GET_UNIX_TIME");
    EXPECT_EQ(c.Wait("GET_UNIX_TIME").value_or(""), "1800000000");
}

// Identity is bound at login: later events act for that player only.
TEST_F(ServerSession, EventsNamingAnotherPlayerAreRejected) {
    TestClient victim(url());
    victim.Login("victim", "Vic");
    victim.EmitRecord("UPDATE_PLAYER_DATA", Snapshot("victim", 50, 3, 100, 1));
    victim.Sync();

    TestClient early(url());
    early.Emit("SET_POINTS_RANKING", R"({"playerID":"victim","playerName":"x","points":1000,"isAward":true})");  // before login
    early.Sync();
    TestClient c(url());
    // This connection is properly logged in, but as another player. The events below therefore get
    // past the login check and must be stopped by the id they name.
    c.Login("cheat", "Che");
    c.Emit("SET_POINTS_RANKING", R"({"playerID":"victim","playerName":"x","points":1000,"isAward":true})");
    c.Emit("UPDATE_PLAYER_DATA", json::ToText(Snapshot("victim", 0, 1, 0, 0)));
    c.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"victim","fishID":1,"weight":9.5,"baitID":0,"mapID":0})");
    c.Emit("SET_FISH_RANKING", R"({"playerID":"victim","playerName":"x","fishWeight":2.0})");
    c.Emit("GET_MY_RANKING", "victim");
    // A second login on a bound connection must not switch it to the victim either.
    c.Emit("USER_LOGING", json::ToText(PlayerLoginData{"victim", "Vic", "Linux", "English", ""}));
    c.Sync();
    EXPECT_FALSE(c.Received("USER_GET_MY_RANKING"));
    EXPECT_FALSE(c.Received("USER_SET_RECORD"));

    auto v = state->Player("victim").value();
    // The numbers are chosen so that an accepted event would show: the ranking event would make
    // 1050 points and one gold award, the snapshot 0 points and 0 silver, and the fish event a
    // total of 5.
    EXPECT_EQ(v.points, 50);
    EXPECT_EQ(v.awardsGold, 0);
    EXPECT_EQ(v.silver, 100);
    EXPECT_EQ(v.totalFish, 4);
    EXPECT_EQ(state->Records().size(), 0u);
    // The two log texts tell the reasons apart: a logged-in connection naming someone else is
    // rejected, while one without a login has its event dropped.
    EXPECT_NE(logged().find("rejected SET_POINTS_RANKING: it names player 'victim'"), std::string::npos);
    EXPECT_NE(logged().find("dropped SET_POINTS_RANKING: not logged in"), std::string::npos);

    // The own id is accepted whichever way it travels: an id that is a JSON number arrives as
    // its digits, just like the quoted form.
    TestClient n(url());
    n.Login("12345", "Num");
    // This payload is the bare number 12345 and the next one is the quoted string. Both must be
    // matched to the id bound at login.
    n.Emit("GET_MY_RANKING", "12345");
    n.Emit("GET_RECORDS_MESSAGE", "\"12345\"");
    EXPECT_TRUE(n.Wait("USER_GET_MY_RANKING"));
    EXPECT_EQ(n.Wait("USER_DOWNLOAD_RECORDS_MESSAGES").value_or(""), "[]");
}

TEST_P(ServerSessionOnEngines, ABeatenDailyRecordIsAnnouncedToBothPlayers) {
    TestClient a(url()), b(url());
    a.Login("a", "Ann");
    b.Login("b", "Bob");
    a.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"a","fishID":3,"weight":2.5,"baitID":1,"mapID":0})");
    // A missing answer is parsed as an empty object, so the test goes on to its checks instead of
    // reading an empty optional.
    auto first = json::FromText<NewRecordData>(a.Wait("USER_SET_RECORD").value_or("{}"));
    EXPECT_EQ(first.setNewRecord, 3);
    // With no earlier holder the field says "NO"; otherwise it carries the name of the player who
    // was beaten, as in the next round with "Ann".
    EXPECT_EQ(first.isBeat, "NO");

    b.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"b","fishID":3,"weight":2.25,"baitID":1,"mapID":0})");
    // Proving that nothing was sent needs a Sync first; checking at once could pass merely because
    // the server had not yet handled the event.
    b.Sync();
    EXPECT_FALSE(b.Received("USER_SET_RECORD"));  // lighter: no record

    b.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"b","fishID":3,"weight":3.0,"baitID":2,"mapID":4})");
    auto set = json::FromText<NewRecordData>(b.Wait("USER_SET_RECORD").value_or("{}"));
    EXPECT_EQ(set.isBeat, "Ann");
    // The two messages mirror each other: Bob is told that he beat Ann, and Ann, who sent nothing
    // this time, is told that Bob beat her.
    auto beaten = json::FromText<NewRecordData>(a.Wait("USER_BEATEN_RECORD").value_or("{}"));
    EXPECT_EQ(beaten.setNewRecord, 3);
    EXPECT_EQ(beaten.isBeat, "Bob");

    b.Emit("GET_RECORDS");
    auto records = JsonHelper::FromJson<RecordsEntry>(JsonHelper::fixJson(b.Wait("USER_DOWNLOAD_RECORDS").value_or("")));
    // One entry remains for fish 3, since the heavier catch replaces the old one as a whole:
    // player, weight 3.0 and map 4 all come from Bob's event.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].playerID, "b");
    EXPECT_FLOAT_EQ(records[0].weight, 3.0f);
    EXPECT_EQ(records[0].mapID, 4);

    // Broken weights never become records.
    for (const char* w : {"-1", "0", "1e30"}) {
        // Fish 5 has no record yet, so a weight that got through would become a first record and
        // be announced. Comparison with an older catch cannot hide it here.
        b.Emit("CHECK_FISH_FOR_RECORD", std::string(R"({"playerID":"b","fishID":5,"weight":)") + w + "}");
    }
    b.Sync();
    EXPECT_FALSE(b.Received("USER_SET_RECORD"));
}

TEST_P(ServerSessionOnEngines, RoundEndTurnsRecordsIntoMessagesUntilCollected) {
    TestClient a(url());
    a.Login("a", "Ann");
    a.Emit("GET_RECORDS_TIMES");
    auto times = json::FromText<RecordsTime>(a.Wait("USER_DOWNLOAD_RECORDS_TIMES").value_or("{}"));
    // The round end must lie in the future but at most one day ahead, whatever time of day the
    // fixed clock stands for.
    EXPECT_GT(times.timeEnd, 1'800'000'000);
    EXPECT_LE(times.timeEnd, 1'800'000'000 + 86400);
    a.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"a","fishID":1,"weight":1.5})");
    a.Emit("CHECK_FISH_FOR_RECORD", R"({"playerID":"a","fishID":2,"weight":1.75})");
    a.Emit("GET_RECORDS_MESSAGE", "a");
    // While the round is still running, records do not show up as messages.
    EXPECT_EQ(a.Wait("USER_DOWNLOAD_RECORDS_MESSAGES").value_or(""), "[]");

    // Moving the clock exactly onto the end tests the boundary: at timeEnd itself the round
    // already counts as over. The old records become messages, and the next end is 86400 seconds
    // later.
    now = times.timeEnd;  // the round's last second has passed
    a.Emit("GET_RECORDS");
    EXPECT_EQ(a.Wait("USER_DOWNLOAD_RECORDS").value_or(""), "[]");
    a.Emit("GET_RECORDS_MESSAGE", "a");
    auto msgs = JsonHelper::FromJson<RecordsMessageEntry>(
        JsonHelper::fixJson(a.Wait("USER_DOWNLOAD_RECORDS_MESSAGES").value_or("")));
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].fishID, 1);
    EXPECT_EQ(msgs[1].fishID, 2);
    a.Emit("GET_RECORDS_TIMES");
    EXPECT_EQ(json::FromText<RecordsTime>(a.Wait("USER_DOWNLOAD_RECORDS_TIMES").value_or("{}")).timeEnd,
              times.timeEnd + 86400);

    a.Emit("CLEAR_RECORDS_MESSAGE");
    a.Emit("GET_RECORDS_MESSAGE", "a");
    EXPECT_EQ(a.Wait("USER_DOWNLOAD_RECORDS_MESSAGES").value_or(""), "[]");
    // Answers wait for the commit of their batch, so once the empty list has arrived, storage can
    // be read directly and must have lost the messages too.
    EXPECT_TRUE(storage->LoadRecordMessages().empty());
}

TEST_F(ServerSession, RankingPagesAndOwnPosition) {
    // Keeping the clients in the vector holds all five connections open until the test ends, and
    // the pointers allow one of them to be used again below.
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 5; ++i) {
        auto c = std::make_unique<TestClient>(url());
        std::string id = "r" + std::to_string(i);
        c->Login(id, "Name" + std::to_string(i));
        // For i = 3 this builds {"playerID":"r3","points":30}, so the players end up with 0, 10,
        // 20, 30 and 40 points and the order has no ties.
        c->Emit("SET_POINTS_RANKING", R"({"playerID":")" + id + R"(","points":)" + std::to_string(10 * i) + "}");
        c->Emit("SET_FISH_RANKING", R"({"playerID":")" + id + R"(","fishWeight":1.25})");
        c->Sync();
        clients.push_back(std::move(c));
    }
    auto& me = *clients[1];
    // Without a playerID the event applies to the player bound to the connection, r1. Zero points
    // with isAward set adds one gold award and leaves the score at 10.
    me.Emit("SET_POINTS_RANKING", R"({"points":0,"isAward":true})");
    me.Emit("SET_POINTS_RANKING", R"({"points":-500})");  // never taken
    // The ranking runs r4, r3, r2, r1, r0. Offset 1 skips r4 and the limit of 2 then takes r3 and
    // r2.
    me.Emit("GET_RANKINGS", R"({"offset":1,"itemsLimit":2})");
    auto page = JsonHelper::FromJson<RankingEntry>(JsonHelper::fixJson(me.Wait("USER_GET_RANKINGS").value_or("")));
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].PLAYER_ID, "r3");
    EXPECT_EQ(page[1].PLAYER_ID, "r2");
    EXPECT_EQ(page[0].TOTAL_FISH, 1);
    EXPECT_FLOAT_EQ(page[0].TOTAL_FISH_WEIGHT, 1.25f);
    me.Emit("GET_MY_RANKING", "r1");
    auto mine = json::FromText<GetMyRankingData>(me.Wait("USER_GET_MY_RANKING").value_or("{}"));
    // Positions count from 1: r4, r3 and r2 are ahead of r1, which makes it fourth.
    EXPECT_EQ(mine.position, 4);
    EXPECT_EQ(mine.totalUsers, 5);
    EXPECT_EQ(mine.rankingPoints, 10);
    EXPECT_EQ(mine.awardsGold, 1);
    // An offset past the five players gives an empty list, not an error or the last page.
    me.Emit("GET_RANKINGS", R"({"offset":50,"itemsLimit":20})");
    EXPECT_EQ(me.Wait("USER_GET_RANKINGS").value_or(""), "[]");
}

TEST_F(ServerSession, NameCheckTellsFreeFromTaken) {
    TestClient a(url()), b(url());
    a.Login("a", "Ann");
    b.Login("b", "Bob");
    struct Case {
        const char* name;
        // 0 means that the name was granted, 1 that it was refused. The order of the cases
        // matters: "Bob" is the asker's own name and is granted, "Carol" then renames him, and the
        // blank name is refused without undoing that.
        int result;
    } cases[] = {{"Ann", 1}, {"aNN", 1}, {"Bob", 0}, {"Carol", 0}, {"  ", 1}};
    for (auto& c : cases) {
        b.EmitRecord("CHECK_PLAYER_NAME", CheckPlayerNameData{"b", c.name});
        auto r = json::FromText<CheckNameResultData>(b.Wait("USER_CHECK_PLAYER_NAME").value_or("{}"));
        EXPECT_EQ(r.changeNameResult, c.result) << c.name;
        EXPECT_EQ(r.playerName, c.name);
    }
    // A free name is taken at once: Bob is now Carol, and Ann cannot have it too.
    EXPECT_EQ(state->Player("b")->name, "Carol");
    // The lower-case spelling must collide with "Carol", since names are compared without regard
    // to case.
    a.EmitRecord("CHECK_PLAYER_NAME", CheckPlayerNameData{"a", "carol"});
    EXPECT_EQ(json::FromText<CheckNameResultData>(a.Wait("USER_CHECK_PLAYER_NAME").value_or("{}")).changeNameResult, 1);
    a.EmitRecord("CHECK_PLAYER_NAME", CheckPlayerNameData{"a", "Bob"});  // released by Bob
    EXPECT_EQ(json::FromText<CheckNameResultData>(a.Wait("USER_CHECK_PLAYER_NAME").value_or("{}")).changeNameResult, 0);
}

TEST_F(ServerSession, MalformedInputIsDroppedAndTheConnectionLives) {
    TestClient c(url());
    c.Login("p", "Pat");
    // The connection is already logged in as p. Neither this broken login nor the unknown event
    // after it may close it.
    c.Emit("USER_LOGING", "not a record");
    c.Emit("NO_SUCH_EVENT", "1");
    c.Sync();
    EXPECT_TRUE(c.client->connected());
    // Warnings about one connection come at most once a second: one bad payload per connection here.
    TestClient d(url()), f(url());
    d.Emit("GET_RANKINGS", R"({"offset":"zero"})");
    f.Login("q", "Quin");
    // 1e99 is valid JSON but far outside the range of an int, so the payload has to be dropped as
    // a whole instead of storing a converted number.
    f.Emit("UPDATE_PLAYER_DATA", R"({"playerId":"q","rangingPoints":1e99})");
    d.Sync();
    f.Sync();
    EXPECT_NE(logged().find("dropped GET_RANKINGS: malformed payload"), std::string::npos);
    EXPECT_NE(logged().find("dropped UPDATE_PLAYER_DATA: malformed payload"), std::string::npos);
}

class ServerLimits : public ServerFixture {
protected:
    // The limits are set in the constructor because gtest creates the fixture before it calls
    // SetUp.
    ServerLimits() {
        options.eventsPerSecond = 5;
        options.maxConnectionsPerAddress = 3;
        options.limits.maxFrameBytes = 4096;
    }
};

TEST_F(ServerLimits, EventRateFrameSizeAndConnectionsPerAddress) {
    TestClient c(url());
    for (int i = 0; i < 40; ++i) c.Emit("GET_UNIX_TIME");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int answers = 0;
    while (c.Wait("GET_UNIX_TIME", std::chrono::milliseconds(50))) ++answers;
    // At 5 events per second the burst lets 10 through. The 200 ms pause refills about one more
    // (0.2 x 5), and the upper bound of 13 leaves room for a slow run while still showing that
    // most of the 40 were dropped.
    EXPECT_GE(answers, 10);  // the burst allowance
    EXPECT_LE(answers, 13);
    EXPECT_NE(logged().find("over the event rate limit"), std::string::npos);

    TestClient big(url());
    // 5000 characters exceed the 4096 byte frame limit even before the event name and framing are
    // added.
    big.Emit("GET_RECORDS_MESSAGE", std::string(5000, 'x'));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (big.client->connected() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(big.client->connected());
    // The server logs the rejection on its own thread, possibly after the client saw the close.
    auto logDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (logged().find("a frame exceeds 4096 bytes") == std::string::npos &&
           std::chrono::steady_clock::now() < logDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(logged().find("a frame exceeds 4096 bytes"), std::string::npos);

    // The limit counts open connections: c is one, so two more fit and the fourth is refused.
    auto end2 = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The server may notice the end of the big connection later than its client does. Without this
    // wait it could still be counted, and d or e would be refused in place of the fourth one.
    while (srv->connectionCount() != 1 && std::chrono::steady_clock::now() < end2)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    TestClient d(url()), e(url());
    EXPECT_TRUE(d.client->connected());
    EXPECT_TRUE(e.client->connected());
    SocketIoClient::Options o;
    o.url = url();
    // With reconnecting on, the client could keep trying, and the check below would no longer be
    // about a single refused attempt.
    o.reconnect = false;
    SocketIoClient refused(o);
    refused.Connect();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(refused.connected());
    EXPECT_NE(logged().find("refused a connection"), std::string::npos);
    c.Sync();  // the others keep working
}

TEST_F(ServerSession, HandshakeOnlyOnTheWebSocketTransport) {
    namespace asio = boost::asio;
    asio::io_context io;
    // Each target has one thing wrong: the polling transport, a path other than /socket.io/, and
    // protocol version 3 instead of 4.
    for (const char* target : {"/socket.io/?EIO=4&transport=polling", "/other/?EIO=4&transport=websocket",
                               "/socket.io/?EIO=3&transport=websocket"}) {
        asio::ip::tcp::socket s(io);
        s.connect({asio::ip::make_address("127.0.0.1"), options.port});
        std::string req = std::string("GET ") + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        asio::write(s, asio::buffer(req));
        std::string reply;
        boost::system::error_code ec;
        char buf[512];
        for (;;) {
            size_t n = s.read_some(asio::buffer(buf), ec);
            // The bytes are added before the error is looked at, and the loop ends when the server
            // closes the connection, so the whole reply is collected.
            reply.append(buf, n);
            if (ec) break;
        }
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // reply begins with the 400 status line.
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << target << ": " << reply;
        EXPECT_NE(reply.find("\"code\":"), std::string::npos);
    }
}

// A game's bytes as they may arrive: frames right behind the upgrade request, several in
// one write, a ping in the middle. Each is answered, in order; text that is not UTF-8 ends it.
TEST_F(ServerSession, RawFramesAreAnsweredInOrder) {
    namespace asio = boost::asio;
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), options.port});
    std::string request =
        "GET /socket.io/?EIO=4&transport=websocket HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
        "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // One write carries the upgrade request and the Socket.IO connect packet "40". The server must
    // not lose bytes that it read together with the HTTP head.
    asio::write(s, asio::buffer(request + ClientFrame(0x1, "40")));
    // Bytes not yet parsed stay here between calls of readFrames, so a frame cut off at the end of
    // one read is completed by the next.
    std::string in;
    // Collects frames until at least count have arrived or the socket fails. It can return more
    // when several came in one read, or fewer after an error, so the callers check the size before
    // indexing.
    auto readFrames = [&](size_t count) {
        std::vector<std::pair<int, std::string>> frames;
        boost::system::error_code ec;
        char buf[4096];
        while (frames.size() < count) {
            size_t at = 0;
            if (auto end = in.find("\r\n\r\n"); in.rfind("HTTP/1.1", 0) == 0 && end != std::string::npos) {
                EXPECT_EQ(in.rfind("HTTP/1.1 101", 0), 0u);
                in.erase(0, end + 4);
            }
            // Frame parsing is held back while the buffer still starts with an HTTP head, that is,
            // until its blank line has arrived and the head was erased above.
            while (in.rfind("HTTP/1.1", 0) != 0 && in.size() - at >= 2) {
                // Frames from a server are not masked, so the payload follows right after the
                // length. The low 7 bits hold a short length; the value 126 means that the next
                // two bytes hold it, high byte first: 0x01 0x2C gives 300, with a header of 4.
                size_t len = static_cast<unsigned char>(in[at + 1]) & 0x7F, header = 2;
                if (len == 126) {
                    if (in.size() - at < 4) break;
                    len = (static_cast<unsigned char>(in[at + 2]) << 8) | static_cast<unsigned char>(in[at + 3]);
                    header = 4;
                }
                // An incomplete frame is left in the buffer, and the outer loop reads on.
                if (in.size() - at < header + len) break;
                // The low four bits of the first byte are the opcode: 0x1 for text, 0xA for a
                // pong.
                frames.push_back({static_cast<unsigned char>(in[at]) & 0x0F, in.substr(at + header, len)});
                at += header + len;
            }
            in.erase(0, at);
            if (frames.size() >= count) break;
            size_t n = s.read_some(asio::buffer(buf), ec);
            if (ec) break;
            in.append(buf, n);
        }
        return frames;
    };
    auto open = readFrames(2);
    ASSERT_EQ(open.size(), 2u);
    // The "0" packet with a session id opens the Engine.IO session; the "40" packet after it
    // accepts the Socket.IO connect.
    EXPECT_EQ(open[0].second.rfind("0{\"sid\":", 0), 0u);
    EXPECT_EQ(open[1].second.rfind("40{\"sid\":", 0), 0u);

    // Four frames go out in one write, but three answers are due: the last two are a text message
    // split into a first part and a continuation, which must be joined before it is parsed.
    asio::write(s, asio::buffer(ClientFrame(0x1, "42[\"GET_UNIX_TIME\"]") + ClientFrame(0x9, "hi") +
                                ClientFrame(0x1, "42[\"GET_UNIX", false) + ClientFrame(0x0, "_TIME\"]")));
    auto answers = readFrames(3);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].second, "42[\"GET_UNIX_TIME\",1800000000]");
    EXPECT_EQ(answers[1].first, 0xA);  // the pong, with the ping's data
    EXPECT_EQ(answers[1].second, "hi");
    EXPECT_EQ(answers[2].second, "42[\"GET_UNIX_TIME\",1800000000]");

    // The bytes C0 AF are an overlong encoding, which UTF-8 forbids, so the text frame is invalid
    // although its JSON punctuation is in order.
    asio::write(s, asio::buffer(ClientFrame(0x1, "42[\"\xC0\xAF\"]")));
    boost::system::error_code ec;
    char buf[64];
    // Data such as a close frame may still arrive before the end of the stream, so reading goes on
    // until an error, with a cap on the number of reads.
    for (int i = 0; i < 100 && !ec; ++i) s.read_some(asio::buffer(buf), ec);
    EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset) << ec.message();
}

// Whatever way the bytes arrive, one at a time, a frame bigger than any single read, or many
// frames in one, each is answered once and in order.
TEST_F(ServerSession, FramesAreAnsweredHoweverTheBytesArrive) {
    RawPeer peer(options.port);
    ASSERT_EQ(peer.Read(2).size(), 2u);  // open and connect
    std::string clock = ClientFrame(0x1, "42[\"GET_UNIX_TIME\"]");
    // The pause after each byte makes it likely that the server gets the frame in many small
    // reads, with header, mask and payload all cut apart.
    for (char c : clock) {
        peer.Send(std::string(1, c));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto one = peer.Read(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].second, "42[\"GET_UNIX_TIME\",1800000000]");

    // A ranking request padded to 200 KB: more than one read of the server takes.
    std::string big = ClientFrame(0x1, "42[\"GET_RANKINGS\",{\"offset\":0,\"itemsLimit\":5,\"pad\":\"" +
                                          std::string(200 * 1024, 'x') + "\"}]");
    std::string many;
    for (int i = 0; i < 30; ++i) many += clock;  // within the event rate
    // The cut at 70000 falls inside the padding, so the server has to keep a partly received frame
    // across the pause.
    peer.Send(big.substr(0, 70000));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The rest of the big frame and thirty small ones go out together. That makes 31 answers, and
    // the ranking answer must come first because its request did.
    peer.Send(big.substr(70000) + many);
    auto answers = peer.Read(31);
    ASSERT_EQ(answers.size(), 31u);
    EXPECT_EQ(answers[0].second.rfind("42[\"USER_GET_RANKINGS\",", 0), 0u) << answers[0].second.substr(0, 80);
    for (size_t i = 1; i < answers.size(); ++i) EXPECT_EQ(answers[i].second, "42[\"GET_UNIX_TIME\",1800000000]") << i;
}

// The game's client: a dropped connection comes back by itself and is counted, so a
// loss between two frames is never missed.
TEST_F(ServerSession, ClientReconnectsAfterALoss) {
    TestClient c(url(), /*reconnect=*/true);
    EXPECT_EQ(c.client->connectionCount(), 1u);
    StopServer();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (c.client->connected() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(c.client->connected());
    // Emit reports the loss by returning false. The caller has to send again after reconnecting if
    // the event matters.
    EXPECT_FALSE(c.client->Emit("GET_UNIX_TIME"));  // dropped while down
    StartServer();
    EXPECT_TRUE(c.WaitConnected());
    // The count goes from 1 to 2, which a caller can compare with an earlier value to notice a
    // drop even when connected() is true both times.
    EXPECT_EQ(c.client->connectionCount(), 2u);
    c.Sync();
}
