/*
 * Checks how an account's login secret is issued, demanded and stored, and how cloud save slots
 * are guarded. The first two tests call the rules directly; the others send events from test
 * clients to the fixture's server, wait for the answer by event name, and look into the server's
 * state, storage and log to confirm what was kept. An account without a secret gets one at login
 * and must give it back at later logins. Slot requests act on the account logged in on that
 * connection. Restarts show what survives on disk, and the tests advance the clock themselves so
 * times can be compared exactly.
 */
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "online/protocol/ProtocolRecords.h"
#include "online/protocol/TransferCode.h"
#include "server/AccountSecret.h"
#include "server/CloudSlotRules.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;
using lakeside::server::AccountSecret;
using lakeside::server::CloudSlotRules;

TEST(AccountSecret, IsRandomHexAndOnlyItsOwnHashMatches) {
    std::string a = AccountSecret::Generate(), b = AccountSecret::Generate();
    EXPECT_TRUE(TransferCode::IsHex(a, TransferCode::kSecretHexDigits)) << a;
    EXPECT_NE(a, b);
    std::string hash = AccountSecret::Hash(a);
    EXPECT_EQ(hash.size(), 32u);
    // The stored form must not contain the secret itself.
    EXPECT_EQ(hash.find(a), std::string::npos);
    EXPECT_TRUE(AccountSecret::Matches(a, hash));
    EXPECT_FALSE(AccountSecret::Matches(b, hash));
    EXPECT_FALSE(AccountSecret::Matches("", hash));
    // A hash one character short must fail, so a matching prefix is not enough.
    EXPECT_FALSE(AccountSecret::Matches(a, hash.substr(0, 31)));
}

TEST(CloudSlotRules, NamesAndLimits) {
    // Accepted names here are 1 to 32 letters, digits or underscores. Spaces, dots, slashes,
    // dashes and non-ASCII bytes are refused, as are 0 and 33 characters.
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {{"PlayerData", true}, {"a", true}, {"slot_2", true}, {std::string(32, 'x'), true},
                 {"", false}, {std::string(33, 'x'), false}, {"bad name", false}, {"../x", false},
                 {"slot-1", false}, {"\xc3\xa9t\xc3\xa9", false}};
    for (auto& c : cases) EXPECT_EQ(CloudSlotRules::ValidName(c.name), c.valid) << c.name;

    // Ten bytes of data and four of description. A save lists its name, description and data in
    // that order.
    server::CloudLimits limits{10, 4};
    // No value means no refusal: 4 and 10 bytes sit exactly on the limits, while 5 or 11 in the
    // cases below go over.
    EXPECT_FALSE(CloudSlotRules::RefuseSave({"s", "1234", "0123456789"}, limits));
    EXPECT_EQ(CloudSlotRules::RefuseSave({"s", "12345", "x"}, limits).value_or(""), "too large");
    EXPECT_EQ(CloudSlotRules::RefuseSave({"s", "", "0123456789A"}, limits).value_or(""), "too large");
    EXPECT_EQ(CloudSlotRules::RefuseSave({"no good", "", ""}, limits).value_or(""), "bad slot name");
}

namespace {

// Waits for the named answer and parses it. A missing answer is recorded as a failure but does not
// stop the test: the caller gets a record parsed from "{}".
CloudGameResult Answer(TestClient& c, const std::string& event) {
    auto text = c.Wait(event);
    EXPECT_TRUE(text) << "no " << event;
    return json::FromText<CloudGameResult>(text.value_or("{}"));
}

}  // namespace

using Accounts = ServerFixture;

TEST_F(Accounts, TheFirstLoginIssuesASecretAndLaterLoginsNeedIt) {
    std::string secret;
    {
        TestClient c(url());
        c.EmitRecord("USER_LOGING", PlayerLoginData{"acc", "Ann", "Linux", "English", ""});
        // Waiting for the login leaves earlier events in the inbox, which is how the order of the
        // two can be checked.
        ASSERT_TRUE(c.Wait("USER_LOGIN"));
        ASSERT_FALSE(c.inbox.empty());  // the secret came first
        ASSERT_EQ(c.inbox.front().name, "USER_LOGIN_SECRET");
        auto issued = json::FromText<LoginSecretData>(c.inbox.front().text);
        EXPECT_EQ(issued.playerID, "acc");
        secret = issued.secret;
        EXPECT_TRUE(TransferCode::IsHex(secret, TransferCode::kSecretHexDigits));
        EXPECT_TRUE(AccountSecret::Matches(secret, storage->SecretHash("acc").value_or("")));  // stored before it was sent
    }
    StopServer();  // the batch of accounts is written
    StartServer();
    // Read after the restart, so this is the account as it came back from disk, and the baseline
    // for the refused logins.
    auto before = state->Player("acc");
    ASSERT_TRUE(before);
    // Moves the clock so that a refused login which still updated lastLogin would show.
    now += 100;

    std::string wrong = secret;
    // Swaps the first digit for a different hex digit, so the guess has the right form and length
    // and fails only on its value.
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    for (auto [given, reason] : {std::pair{std::string(), "secret required"}, std::pair{wrong, "wrong secret"}}) {
        TestClient thief(url());
        // Name, platform and language differ from the owner's, so anything a refused login wrote
        // would show in the comparison below.
        thief.EmitRecord("USER_LOGING", PlayerLoginData{"acc", "Thief", "Windows", "Polish", given});
        auto refused = json::FromText<LoginRefusedData>(thief.Wait("USER_LOGIN_REFUSED").value_or("{}"));
        EXPECT_EQ(refused.playerID, "acc");
        EXPECT_EQ(refused.reason, reason);
        // A round trip to the server first, so that a USER_LOGIN sent late would already be here
        // when its absence is checked.
        thief.Sync();
        EXPECT_FALSE(thief.Received("USER_LOGIN"));
        // Still not logged in: the account's slots are out of reach.
        thief.EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"PlayerData"});
        EXPECT_EQ(Answer(thief, "USER_LOAD_CLOUD_GAME").result, 1);
        EXPECT_FALSE(thief.Received("USER_LOGIN_SECRET"));
    }
    auto after = state->Player("acc");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, before->name);
    EXPECT_EQ(after->country, before->country);
    EXPECT_EQ(after->platform, before->platform);
    EXPECT_EQ(after->lastLogin, before->lastLogin);
    EXPECT_TRUE(AccountSecret::Matches(secret, storage->SecretHash("acc").value_or("")));

    TestClient owner(url());
    owner.EmitRecord("USER_LOGING", PlayerLoginData{"acc", "Ann", "Linux", "English", secret});
    EXPECT_TRUE(owner.Wait("USER_LOGIN"));
    EXPECT_FALSE(owner.Received("USER_LOGIN_SECRET"));  // only ever sent once
    // The accepted login does move lastLogin, to the clock's new value.
    EXPECT_EQ(state->Player("acc")->lastLogin, now.load());

    // The log names the player and the address, but holds neither the real secret nor the wrong
    // one.
    std::string log = logged();
    EXPECT_NE(log.find("refused the login of player 'acc'"), std::string::npos);
    EXPECT_NE(log.find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_EQ(log.find(wrong), std::string::npos);
}

TEST_F(Accounts, AnAccountFromBeforeSecretsGetsOneAtItsNextLogin) {
    // The account is written straight to the database file while the server is down. The inner
    // scope closes that storage before the server opens the file again.
    StopServer();
    {
        server::SqliteStorage old(dir.file("server.db"));
        server::PlayerAccount p;
        p.id = "old";
        p.name = "Olga";
        old.SavePlayers({p});
    }
    StartServer();
    TestClient c(url());
    // An empty secret is accepted here because the account has no stored hash to match.
    c.EmitRecord("USER_LOGING", PlayerLoginData{"old", "Olga", "Linux", "English", ""});
    auto issued = c.Wait("USER_LOGIN_SECRET");
    ASSERT_TRUE(issued);
    EXPECT_TRUE(c.Wait("USER_LOGIN"));
    std::string secret = json::FromText<LoginSecretData>(*issued).secret;
    EXPECT_TRUE(AccountSecret::Matches(secret, storage->SecretHash("old").value_or("")));
    EXPECT_NE(logged().find("player 'old' had no login secret yet"), std::string::npos);
}

TEST_F(Accounts, CloudSlotsBelongToTheLoggedInAccount) {
    TestClient anon(url());
    anon.EmitRecord("SAVE_CLOUD_GAME", CloudGameSave{"PlayerData", "d", "{}"});
    auto early = Answer(anon, "USER_SAVE_CLOUD_GAME");
    EXPECT_EQ(early.result, 1);
    EXPECT_EQ(early.reason, "not logged in");

    TestClient a(url());
    a.Login("a", "Ann");
    a.EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"PlayerData"});
    auto empty = Answer(a, "USER_LOAD_CLOUD_GAME");
    // An empty slot is not an error: result 0 with found false, whereas a refusal gives result 1.
    EXPECT_EQ(empty.result, 0);
    EXPECT_FALSE(empty.found);

    // Kept as text exactly as it came, quotes, escapes and all.
    std::string data = R"({"coins":12,"note":"caf\u00e9 \"quoted\" \\ line\nnext","fish":[1.5,2]})";
    // Raw UTF-8 bytes after the closing brace mean the whole is no longer valid JSON, so it
    // survives only if the server never parses or rewrites it.
    data += "\xc3\xa9\xf0\x9f\x90\x9f";
    a.EmitRecord("SAVE_CLOUD_GAME", CloudGameSave{"PlayerData", "Level 3", data});
    auto first = Answer(a, "USER_SAVE_CLOUD_GAME");
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.version, 1);
    EXPECT_EQ(first.time, now.load());
    now += 5;
    // The added character tells this save from the first when it is loaded back.
    a.EmitRecord("SAVE_CLOUD_GAME", CloudGameSave{"PlayerData", "Level 4", data + "!"});
    EXPECT_EQ(Answer(a, "USER_SAVE_CLOUD_GAME").version, 2);

    StopServer();  // what was acknowledged is on disk
    StartServer();
    TestClient again(url());
    again.Login("a", "Ann");
    again.EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"PlayerData"});
    auto loaded = Answer(again, "USER_LOAD_CLOUD_GAME");
    EXPECT_EQ(loaded.result, 0);
    EXPECT_TRUE(loaded.found);
    EXPECT_EQ(loaded.data, data + "!");
    EXPECT_EQ(loaded.description, "Level 4");
    EXPECT_EQ(loaded.version, 2);
    // The clock has not moved since the second save, so this is that save's time and not the
    // load's.
    EXPECT_EQ(loaded.time, now.load());

    // Another account sees and changes only its own slot of that name.
    TestClient b(url());
    b.Login("b", "Bob");
    b.EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"PlayerData"});
    EXPECT_FALSE(Answer(b, "USER_LOAD_CLOUD_GAME").found);
    b.EmitRecord("DELETE_CLOUD_GAME", CloudGameRequest{"PlayerData"});
    EXPECT_FALSE(Answer(b, "USER_DELETE_CLOUD_GAME").found);
    b.EmitRecord("SAVE_CLOUD_GAME", CloudGameSave{"PlayerData", "", "{\"b\":1}"});
    // Versions count per account and slot: Bob starts at 1 although Ann's slot of the same name is
    // at 2.
    EXPECT_EQ(Answer(b, "USER_SAVE_CLOUD_GAME").version, 1);
    again.EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"PlayerData"});
    EXPECT_EQ(Answer(again, "USER_LOAD_CLOUD_GAME").data, data + "!");

    again.EmitRecord("DELETE_CLOUD_GAME", CloudGameRequest{"PlayerData"});
    auto deleted = Answer(again, "USER_DELETE_CLOUD_GAME");
    EXPECT_EQ(deleted.result, 0);
    EXPECT_TRUE(deleted.found);
    again.EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"PlayerData"});
    EXPECT_FALSE(Answer(again, "USER_LOAD_CLOUD_GAME").found);

    // A banned account keeps its slot but cannot reach it.
    state->SetBanned("b", true);
    b.EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"PlayerData"});
    auto banned = Answer(b, "USER_LOAD_CLOUD_GAME");
    EXPECT_EQ(banned.result, 1);
    EXPECT_EQ(banned.reason, "banned");
    EXPECT_TRUE(storage->LoadCloudSlot("b", "PlayerData"));
}

TEST_F(Accounts, OversizedOrMisnamedWritesStoreNothing) {
    TestClient a(url());
    a.Login("a", "Ann");
    // Default limits, expected to be those the server runs with: the sizes below are built from
    // them, one byte over and then exact.
    server::CloudLimits limits;
    struct Case {
        CloudGameSave save;
        std::string reason;
    } cases[] = {
        {{"PlayerData", "", std::string(limits.maxDataBytes + 1, 'x')}, "too large"},
        {{"PlayerData", std::string(limits.maxDescriptionBytes + 1, 'd'), "{}"}, "too large"},
        {{"Player Data", "", "{}"}, "bad slot name"},
        {{"", "", "{}"}, "bad slot name"},
        {{std::string(33, 'n'), "", "{}"}, "bad slot name"},
    };
    for (auto& c : cases) {
        a.EmitRecord("SAVE_CLOUD_GAME", c.save);
        auto r = Answer(a, "USER_SAVE_CLOUD_GAME");
        EXPECT_EQ(r.result, 1) << c.reason;
        EXPECT_EQ(r.reason, c.reason);
        // Storage is asked directly, since a refusal in the answer alone would not prove that
        // nothing was written.
        EXPECT_FALSE(storage->LoadCloudSlot("a", c.save.name));
    }
    // Names are checked on loading as well as on saving.
    a.EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"../PlayerData"});
    EXPECT_EQ(Answer(a, "USER_LOAD_CLOUD_GAME").result, 1);

    // Exactly at the limits is fine.
    a.EmitRecord("SAVE_CLOUD_GAME", CloudGameSave{std::string(32, 'n'), std::string(limits.maxDescriptionBytes, 'd'),
                                                  std::string(limits.maxDataBytes, 'x')});
    auto ok = Answer(a, "USER_SAVE_CLOUD_GAME");
    EXPECT_EQ(ok.result, 0);
    EXPECT_EQ(ok.version, 1);
    // A missing slot falls back to an empty one, so the size comparison fails instead of reading
    // an empty optional.
    EXPECT_EQ(storage->LoadCloudSlot("a", std::string(32, 'n')).value_or(server::CloudSlot{}).data.size(),
              limits.maxDataBytes);
}
