// Real lakeside-server processes on one Redis, each with its own players' file: one port
// shared by two processes, and the schedule moving to the standby when its owner is killed.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

#include "RedisFixture.h"
#include "ServerFixture.h"
#include "ServerProgram.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;

namespace {

// One server process of a cluster, its log in a file the test reads.
class ClusterProcess : public ServerChild {
public:
    ClusterProcess(const std::vector<std::string>& extra, const std::string& logFile)
        : ServerChild(Args(extra), logFile) {}

private:
    static std::vector<std::string> Args(const std::vector<std::string>& extra) {
        std::vector<std::string> args{"--address", "127.0.0.1", "--log-level", "info", "--threads", "2",
                                      "--events-per-second", "0", "--new-accounts-per-minute", "0",
                                      "--max-connections-per-address", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Cluster : public RedisFixture {
protected:
    TempDir dir;
    std::vector<std::string> Args(const std::string& db, const std::string& port) {
        return {"--port", port, "--database", dir.file(db), "--redis", url, "--redis-prefix", prefix,
                "--schedule-lease-ms", "600"};
    }
};

}  // namespace

TEST_F(Cluster, TwoProcessesShareOnePort) {
    auto args = Args("a.db", "0");
    args.push_back("--reuse-port");
    ClusterProcess a(args, dir.file("a.log"));
    ASSERT_FALSE(a.url().empty()) << ReadFile(dir.file("a.log"));
    std::string port = a.url().substr(a.url().rfind(':') + 1);
    args = Args("b.db", port);
    args.push_back("--reuse-port");
    ClusterProcess b(args, dir.file("b.log"));
    ASSERT_EQ(b.url(), a.url()) << ReadFile(dir.file("b.log"));

    // The kernel spreads the connections; each process marks its players as its own.
    std::vector<std::unique_ptr<TestClient>> games;
    for (int i = 0; i < 16; ++i) {
        games.push_back(std::make_unique<TestClient>(a.url()));
        games.back()->Login("player" + std::to_string(i), "Player " + std::to_string(i));
    }
    std::set<std::string> processes;
    for (int i = 0; i < 16; ++i) processes.insert(redis->Command({"GET", prefix + "presence:player" + std::to_string(i)}).text);
    EXPECT_EQ(processes.size(), 2u);
}

TEST_F(Cluster, TheStandbyRunsTheScheduleWhenItsOwnerIsKilled) {
    ClusterProcess owner(Args("a.db", "0"), dir.file("a.log"));
    ASSERT_FALSE(owner.url().empty()) << ReadFile(dir.file("a.log"));
    TestClient atOwner(owner.url());
    atOwner.Login("ann", "Ann");
    // The first process takes the lease and starts a tournament before the second starts.
    int running = 0;
    for (int i = 0; i < 100 && running == 0; ++i) {
        atOwner.Emit("GET_CURRENT_TOURNAMENT");
        running = json::FromText<TournamentData>(atOwner.Wait("USER_GET_CURRENT_TOURNAMENT").value_or("{}")).ID;
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(running, 0) << ReadFile(dir.file("a.log"));
    ClusterProcess standby(Args("b.db", "0"), dir.file("b.log"));
    ASSERT_FALSE(standby.url().empty()) << ReadFile(dir.file("b.log"));
    TestClient atStandby(standby.url());
    atStandby.Login("bob", "Bob");
    // The standby follows the owner's tournament from Redis at once and starts none while the
    // owner lives.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    atStandby.Emit("GET_CURRENT_TOURNAMENT");
    EXPECT_EQ(json::FromText<TournamentData>(atStandby.Wait("USER_GET_CURRENT_TOURNAMENT").value_or("{}")).ID, running);
    EXPECT_FALSE(atStandby.Received("NEW_TOURNAMENT_STARTED"));

    // Once the owner is gone the standby runs the schedule, carrying on the same tournament.
    owner.Kill();
    for (int i = 0; i < 200 && ReadFile(dir.file("b.log")).find("took the schedule lease") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(ReadFile(dir.file("b.log")).find("took the schedule lease"), std::string::npos)
        << "the standby did not take over:\n" << ReadFile(dir.file("b.log"));
    atStandby.Emit("GET_CURRENT_TOURNAMENT");
    auto t = json::FromText<TournamentData>(atStandby.Wait("USER_GET_CURRENT_TOURNAMENT").value_or("{}"));
    EXPECT_EQ(t.ID, running);
    EXPECT_EQ(t.STATUS, "OPEN");
    EXPECT_FALSE(atStandby.Received("NEW_TOURNAMENT_STARTED"));
}
