// The real lakeside-server program as a child process: the admin command, and what an
// acknowledged cloud write is worth when the process is killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

#include "ServerChild.h"
#include "ServerFixture.h"
#include "online/protocol/ProtocolRecords.h"
#include "online/protocol/TransferCode.h"
#include "platform/json/JsonHelper.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;

namespace {

// An admin command: its exit status and what it printed.
std::pair<int, std::string> RunCommand(const std::vector<std::string>& args) {
    auto [pid, fd] = Launch(args);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// A server on a free port of 127.0.0.1, killed with SIGKILL (never stopped cleanly) when it goes.
class ServerProcess : public ServerChild {
public:
    explicit ServerProcess(const std::string& database)
        : ServerChild({"--address", "127.0.0.1", "--port", "0", "--database", database, "--log-level", "warn", "--threads",
                       "2", "--events-per-second", "0", "--new-accounts-per-minute", "0", "--max-connections-per-address",
                       "0"}) {}
};

uint32_t Checksum(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Save number `version` of a client: its number, filler of a length that varies, and a checksum.
std::string Payload(int client, int version) {
    std::mt19937 fill(static_cast<uint32_t>(client * 100003 + version));
    std::string body = "{\"client\":" + std::to_string(client) + ",\"version\":" + std::to_string(version) + ",\"fill\":\"";
    body.append(1000 + fill() % 60000, static_cast<char>('a' + fill() % 26));
    body += "\"}";
    return body + "#" + std::to_string(Checksum(body));
}

// The version a payload says it is, or -1 when it is torn or not one of ours.
int PayloadVersion(const std::string& data, int client) {
    auto hash = data.rfind('#');
    if (hash == std::string::npos) return -1;
    std::string body = data.substr(0, hash);
    if (std::to_string(Checksum(body)) != data.substr(hash + 1)) return -1;
    std::string head = "{\"client\":" + std::to_string(client) + ",\"version\":";
    if (body.rfind(head, 0) != 0) return -1;
    int v = std::atoi(body.c_str() + head.size());
    return Payload(client, v) == data ? v : -1;
}

}  // namespace

using ServerProgram = ServerFixture;

TEST_F(ServerProgram, ResetSecretRefusesTheOldAndAcceptsTheNew) {
    const std::string id = "0123456789abcdef01234567";  // the form the game makes
    TestClient c(url());
    c.Login(id, "Ann");
    std::string old = IssuedSecrets()[id];
    ASSERT_FALSE(old.empty());

    // While this server runs on the file, as an operator would.
    auto [status, out] = RunCommand({"--database", dir.file("server.db"), "reset-secret", id});
    ASSERT_EQ(status, 0) << out;
    auto at = out.find("transfer code: ");
    ASSERT_NE(at, std::string::npos) << out;
    auto account = TransferCode::Decode(out.substr(at + 15, out.find('\n', at) - at - 15));
    ASSERT_TRUE(account) << out;
    EXPECT_EQ(account->playerId, id);
    EXPECT_NE(account->secret, old);
    EXPECT_EQ(out.find(old), std::string::npos);

    TestClient stale(url());
    stale.EmitRecord("USER_LOGING", PlayerLoginData{id, "Ann", "Linux", "English", old});
    EXPECT_EQ(json::FromText<LoginRefusedData>(stale.Wait("USER_LOGIN_REFUSED").value_or("{}")).reason, "wrong secret");
    TestClient fresh(url());
    fresh.EmitRecord("USER_LOGING", PlayerLoginData{id, "Ann", "Linux", "English", account->secret});
    EXPECT_TRUE(fresh.Wait("USER_LOGIN"));

    // An id of another form gets the secret itself; an unknown id gets nothing.
    TestClient other(url());
    other.Login("bot-7", "Bot");
    auto [s2, out2] = RunCommand({"--database", dir.file("server.db"), "reset-secret", "bot-7"});
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(out2.find("transfer code"), std::string::npos);
    auto secret = out2.substr(out2.rfind(' ') + 1, TransferCode::kSecretHexDigits);
    EXPECT_TRUE(TransferCode::IsHex(secret, TransferCode::kSecretHexDigits)) << out2;
    EXPECT_NE(RunCommand({"--database", dir.file("server.db"), "reset-secret", "nobody"}).first, 0);

    // Accounts reach the file with the next batched save.
    std::pair<int, std::string> listed;
    for (int i = 0; i < 100; ++i) {
        listed = RunCommand({"--database", dir.file("server.db"), "list-players"});
        if (listed.second.find(id) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    auto& [s3, listing] = listed;
    EXPECT_EQ(s3, 0);
    EXPECT_NE(listing.find(id), std::string::npos);
    EXPECT_EQ(listing.find(account->secret), std::string::npos);
}

// Clients save their slot over and over; the server is killed at a random moment. Every save it
// acknowledged must be there after the restart, whole.
TEST(ServerKill, AcknowledgedCloudWritesSurviveSigkill) {
    TempDir dir;
    const std::string db = dir.file("server.db");
    constexpr int kClients = 6, kRounds = 3;
    std::mt19937 random(20240611);
    std::vector<std::string> secrets(kClients);
    std::vector<int> acked(kClients, 0);  // the last version each client was told is stored

    auto login = [&](TestClient& c, int i) {
        std::string id = "kill-" + std::to_string(i);
        c.EmitRecord("USER_LOGING", PlayerLoginData{id, "K" + std::to_string(i), "Linux", "English", secrets[i]});
        ASSERT_TRUE(c.Wait("USER_LOGIN")) << id;
        if (auto issued = c.Wait("USER_LOGIN_SECRET", std::chrono::milliseconds(0)))
            secrets[i] = json::FromText<LoginSecretData>(*issued).secret;
        ASSERT_FALSE(secrets[i].empty());
    };

    auto started = std::chrono::steady_clock::now();
    for (int round = 0; round <= kRounds; ++round) {
        ServerProcess server(db);
        ASSERT_FALSE(server.url().empty()) << "the server did not start";
        std::vector<std::unique_ptr<TestClient>> clients;
        std::vector<int> stored(kClients, 0);
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(std::make_unique<TestClient>(server.url()));
            login(*clients[i], i);
            clients[i]->EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"PlayerData"});
            auto r = json::FromText<CloudGameResult>(clients[i]->Wait("USER_LOAD_CLOUD_GAME").value_or("{}"));
            ASSERT_EQ(r.result, 0);
            EXPECT_EQ(r.found, acked[i] > 0) << "client " << i;
            if (r.found) {
                EXPECT_GE(r.version, acked[i]) << "client " << i << " lost an acknowledged save";
                EXPECT_EQ(PayloadVersion(r.data, i), r.version) << "client " << i << " slot is torn or stale";
            }
            stored[i] = r.version;
        }
        if (round == kRounds) break;

        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int i = 0; i < kClients; ++i)
            writers.emplace_back([&, i] {
                TestClient& c = *clients[i];
                for (int next = stored[i] + 1; !stop; ++next) {
                    if (!c.client->Emit("SAVE_CLOUD_GAME", json::ToText(CloudGameSave{"PlayerData", "v", Payload(i, next)})))
                        return;
                    auto answer = c.Wait("USER_SAVE_CLOUD_GAME", std::chrono::seconds(2));
                    if (!answer) return;
                    auto r = json::FromText<CloudGameResult>(*answer);
                    if (r.result != 0 || r.version != next) {
                        ADD_FAILURE() << "client " << i << " save " << next << " answered " << r.result << "/" << r.version;
                        return;
                    }
                    acked[i] = next;
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(200, 700)(random)));
        server.Kill();
        stop = true;
        for (auto& w : writers) w.join();
        for (int i = 0; i < kClients; ++i) EXPECT_GT(acked[i], stored[i]) << "client " << i << " saved nothing";
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(40));
}

// Many games write ranking points and daily records while the server is killed again and again:
// every write it answered (a ranking answer that counts the points, a record notice) must be
// there after each restart.
TEST(ServerKill, AnsweredPointsAndRecordsSurviveRepeatedSigkill) {
    TempDir dir;
    const std::string db = dir.file("server.db");
    constexpr int kClients = 40, kRecordClients = 20, kKills = 6;
    constexpr float kStep = 0.0005f;  // each record claim a little heavier than the last
    std::mt19937 random(20261225);
    IssuedSecrets().clear();
    std::vector<int> ackedPoints(kClients, 0), ackedStep(kClients, 0);
    auto id = [](int i) { return "writer-" + std::to_string(i); };

    for (int round = 0; round <= kKills; ++round) {
        ServerProcess server(db);
        ASSERT_FALSE(server.url().empty()) << "the server did not start";
        std::vector<std::unique_ptr<TestClient>> clients;
        std::vector<int> step(kClients, 0);
        TestClient reader(server.url());
        reader.Emit("GET_RECORDS");
        auto records = JsonHelper::FromJson<RecordsEntry>(JsonHelper::fixJson(reader.Wait("USER_DOWNLOAD_RECORDS").value_or("[]")));
        for (int i = 0; i < kClients; ++i) {
            auto c = std::make_unique<TestClient>(server.url());
            c->Login(id(i), "W" + std::to_string(i));  // with the secret issued at the first round
            c->Emit("GET_MY_RANKING", id(i));
            auto mine = json::FromText<GetMyRankingData>(c->Wait("USER_GET_MY_RANKING").value_or("{}"));
            EXPECT_GE(mine.rankingPoints, ackedPoints[i]) << id(i) << " lost answered points after kill " << round;
            ackedPoints[i] = mine.rankingPoints;
            if (i < kRecordClients) {
                float held = 0;
                for (auto& r : records)
                    if (r.fishID == i && r.playerID == id(i)) held = r.weight;
                EXPECT_GE(held + kStep / 4, static_cast<float>(ackedStep[i]) * kStep)
                    << id(i) << " lost an answered record after kill " << round;
                step[i] = static_cast<int>(std::lround(held / kStep));
            }
            clients.push_back(std::move(c));
        }
        if (round == kKills) break;

        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int i = 0; i < kClients; ++i)
            writers.emplace_back([&, i] {
                TestClient& c = *clients[i];
                while (!stop) {
                    bool ok = c.client->Emit("SET_POINTS_RANKING", json::ToText(SendRankingPointsData{id(i), "W", 1, false}));
                    int next = step[i] + 1;
                    if (i < kRecordClients)
                        ok = ok && c.client->Emit("CHECK_FISH_FOR_RECORD",
                                                  json::ToText(SendFishData{id(i), i, static_cast<float>(next) * kStep, 0, 0}));
                    ok = ok && c.client->Emit("GET_MY_RANKING", id(i));
                    if (!ok) return;
                    if (i < kRecordClients) {
                        if (!c.Wait("USER_SET_RECORD", std::chrono::seconds(2))) return;
                        ackedStep[i] = step[i] = next;  // the server has told us the record is ours
                    }
                    auto answer = c.Wait("USER_GET_MY_RANKING", std::chrono::seconds(2));
                    if (!answer) return;
                    ackedPoints[i] = json::FromText<GetMyRankingData>(*answer).rankingPoints;
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(300, 800)(random)));
        server.Kill();
        stop = true;
        for (auto& w : writers) w.join();
    }
    int total = 0;
    for (int p : ackedPoints) total += p;
    EXPECT_GT(total, kClients * kKills) << "the writers hardly wrote";
}

// Names stored before they were checked reach the operator's terminal escaped and cut: no
// forged row, no escape sequence.
TEST(ServerProgramOutput, ListPlayersShowsPeerTextEscaped) {
    TempDir dir;
    {
        server::SqliteStorage db(dir.file("server.db"));
        server::PlayerAccount a, b;
        a.id = "p1";
        a.name = "Ann\np2                                       Forged                        60     9999";
        b.id = std::string("p1\0", 3);
        b.name = "\x1b]0;owned\x07\x1b[2J" + std::string(500, 'x');
        db.SavePlayers({a, b});
    }
    auto [status, out] = RunCommand({"--database", dir.file("server.db"), "list-players"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\0'), std::string::npos);
    EXPECT_EQ(out.find("\np2 "), std::string::npos) << out;
    EXPECT_NE(out.find("p1\\x00"), std::string::npos) << out;  // the look-alike shows as what it is
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    EXPECT_EQ(lines, 4u) << out;  // heading, two players, the count
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LT(end - start, 160u);
}
