// The real program under writers: a backup taken from a second process while twenty games
// write, and a stop on SIGTERM that loses nothing a game was told.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "ServerFixture.h"
#include "ServerProgram.h"
#include "online/protocol/ProtocolRecords.h"

using namespace lakeside;
using namespace lakeside::test;
using namespace lakeside::protocol;

namespace {

// Games that keep writing until told to stop. Even ones save their cloud slot (committed at
// once), odd ones add ranking points (committed in the server's batches); each keeps the last
// write the server answered.
class Writers {
public:
    Writers(const std::string& url, int count, const std::string& prefix) {
        for (int i = 0; i < count; ++i) {
            games_.push_back(std::make_unique<TestClient>(url));
            games_.back()->Login(Id(prefix, i), "W" + std::to_string(i));
            ids_.push_back(Id(prefix, i));
        }
        acked_ = std::vector<std::atomic<int>>(games_.size());
        for (size_t i = 0; i < games_.size(); ++i) threads_.emplace_back([this, i] { Write(i); });
    }
    ~Writers() { Stop(); }
    void Stop() {
        stop_ = true;
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }
    std::vector<int> Acknowledged() const {
        std::vector<int> v;
        for (auto& a : acked_) v.push_back(a.load());
        return v;
    }
    const std::vector<std::string>& ids() const { return ids_; }
    TestClient& game(size_t i) { return *games_[i]; }
    static bool SavesSlot(size_t i) { return i % 2 == 0; }

private:
    static std::string Id(const std::string& prefix, int i) { return prefix + "-" + std::to_string(i); }
    void Write(size_t i) {
        TestClient& c = *games_[i];
        for (int next = 1; !stop_; ++next) {
            if (SavesSlot(i)) {
                if (!c.client->Emit("SAVE_CLOUD_GAME", json::ToText(CloudGameSave{"PlayerData", "d", "v" + std::to_string(next)}))) return;
                auto answer = c.Wait("USER_SAVE_CLOUD_GAME", std::chrono::seconds(2));
                if (!answer || json::FromText<CloudGameResult>(*answer).version != next) return;
            } else {
                if (!c.client->Emit("SET_POINTS_RANKING", json::ToText(SendRankingPointsData{ids_[i], "W", 1, false})) ||
                    !c.client->Emit("GET_MY_RANKING", ids_[i]))
                    return;
                auto answer = c.Wait("USER_GET_MY_RANKING", std::chrono::seconds(2));
                if (!answer || json::FromText<GetMyRankingData>(*answer).rankingPoints != next) return;
            }
            acked_[i] = next;
        }
    }
    std::vector<std::unique_ptr<TestClient>> games_;
    std::vector<std::string> ids_;
    std::vector<std::atomic<int>> acked_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
};

// What a database holds of each writer: the slot's version or the points.
std::vector<int> Stored(const std::string& database, const Writers& writers) {
    server::SqliteStorage db(database);
    std::vector<int> out;
    for (size_t i = 0; i < writers.ids().size(); ++i) {
        const std::string& id = writers.ids()[i];
        if (Writers::SavesSlot(i)) {
            auto slot = db.LoadCloudSlot(id, "PlayerData");
            out.push_back(slot && slot->data == "v" + std::to_string(slot->version) ? slot->version : -1);
        } else {
            auto p = db.FindPlayer(id);
            out.push_back(p ? p->points : -1);
        }
    }
    return out;
}

std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string verdict;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &verdict, nullptr);
    sqlite3_close(db);
    return verdict;
}

std::string ReadAll(const std::string& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(ServerBackup, ACopyTakenWhileTwentyGamesWriteHoldsEveryAcknowledgedWrite) {
    TempDir dir;
    const std::string db = dir.file("server.db"), copy = dir.file("copy.db");
    ServerProcess server(db);
    ASSERT_FALSE(server.url().empty());
    Writers writers(server.url(), 20, "backup");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto before = writers.Acknowledged();
    auto [status, out] = RunCommand({"--database", db, "backup", copy});
    auto during = writers.Acknowledged();
    writers.Stop();
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("copied"), std::string::npos) << out;

    EXPECT_EQ(IntegrityCheck(copy), "ok");
    struct stat st {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600) << "the copy holds the login hashes";
    auto held = Stored(copy, writers);
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_GE(held[i], before[i]) << writers.ids()[i] << " lost a write acknowledged before the backup";
        EXPECT_GT(during[i], 0) << writers.ids()[i] << " never wrote";
    }
}

TEST(ServerBackup, RefusesWhatItMustNotTouch) {
    TempDir dir;
    const std::string db = dir.file("server.db"), copy = dir.file("copy.db");
    { server::SqliteStorage make(db); }
    ASSERT_EQ(RunCommand({"--database", db, "backup", copy}).first, 0);
    std::ofstream(dir.file("junk.db")) << "not a database at all, just text that goes on for a while";
    std::ofstream(dir.file("kept.db")) << "mine";
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--database", db, "backup", dir.file("kept.db")}, "exists; --force replaces it"},
        {{"--database", dir.file("none.db"), "backup", dir.file("new.db")}, "no database at"},
        {{"--database", dir.file("junk.db"), "backup", dir.file("new.db")}, "not a database"},
        {{"--database", dir.file("copy.db"), "backup", dir.file("copy.db")}, "exists"},
        {{"--database", db, "backup", dir.file("no/such/folder/new.db")}, "cannot write beside"},
    };
    for (const auto& c : cases) {
        const std::string log = dir.file("backup.log");
        std::remove(log.c_str());
        auto [status, out] = RunCommand(c.args, log);
        EXPECT_EQ(status, 1) << c.said;
        EXPECT_NE(ReadAll(log).find(c.said), std::string::npos) << ReadAll(log);
    }
    EXPECT_EQ(ReadAll(dir.file("kept.db")), "mine");
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.db"))) << "a backup must not create the database";
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.db")));
    // Nothing half-made is left beside a refused target.
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos) << entry.path();
    // Root reads any file, so only another user can see the refusal of an unreadable one.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(copy.c_str(), 0), 0);
        const std::string log = dir.file("unreadable.log");
        EXPECT_EQ(RunCommand({"--database", copy, "backup", dir.file("new.db")}, log).first, 1);
        EXPECT_NE(ReadAll(log).find("cannot read the database"), std::string::npos) << ReadAll(log);
        chmod(copy.c_str(), 0600);
    }
    auto [status, out] = RunCommand({"--database", db, "backup", "--force", dir.file("kept.db")});
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(IntegrityCheck(dir.file("kept.db")), "ok");
}

TEST(ServerStop, SigtermWhileGamesWriteLosesNothingTheyWereTold) {
    TempDir dir;
    const std::string db = dir.file("server.db"), log = dir.file("server.log");
    std::vector<int> acked;
    std::vector<std::string> ids;
    {
        ServerProcess server(db, {}, log);
        ASSERT_FALSE(server.url().empty());
        Writers writers(server.url(), 10, "stop");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(server.Stop(SIGTERM), 0) << ReadAll(log);
        writers.Stop();
        acked = writers.Acknowledged();
        ids = writers.ids();
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_GT(acked[i], 0) << ids[i] << " never wrote";
            EXPECT_NE(writers.game(i).client->lastError().find("gracefully closed"), std::string::npos)
                << ids[i] << " was not told: " << writers.game(i).client->lastError();
        }
    }
    std::string said = ReadAll(log);
    EXPECT_EQ(Count(said, "SIGTERM: stopped; 10 games told, every write committed"), 1u) << said;
    // A database closed cleanly has its log folded in and removed.
    EXPECT_FALSE(std::filesystem::exists(db + "-wal")) << "the database was not closed";
    EXPECT_EQ(Count(said, "stopped"), 1u) << said;

    // Back up again: every write a game was answered for is there.
    ServerProcess again(db);
    ASSERT_FALSE(again.url().empty());
    for (size_t i = 0; i < ids.size(); ++i) {
        TestClient c(again.url());
        c.Login(ids[i], "W");
        if (Writers::SavesSlot(i)) {
            c.EmitRecord("LOAD_CLOUD_GAME", CloudGameRequest{"PlayerData"});
            auto r = json::FromText<CloudGameResult>(c.Wait("USER_LOAD_CLOUD_GAME").value_or("{}"));
            EXPECT_GE(r.version, acked[i]) << ids[i];
            EXPECT_EQ(r.data, "v" + std::to_string(r.version)) << ids[i];
        } else {
            c.Emit("GET_MY_RANKING", ids[i]);
            auto mine = json::FromText<GetMyRankingData>(c.Wait("USER_GET_MY_RANKING").value_or("{}"));
            EXPECT_GE(mine.rankingPoints, acked[i]) << ids[i];
        }
    }
    EXPECT_EQ(again.Stop(SIGINT), 0);
}
