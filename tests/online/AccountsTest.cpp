/*
 * Plays whole game sessions against a real server on the local machine to check who owns an
 * account and how a profile moves between installations. Each folder name stands for one
 * installation with its own preferences file, and Play restarts the game in it while the server
 * and its database live on. Network replies arrive on their own time, so the tests step the world
 * until a condition holds before they look at the result.
 */
#include <gtest/gtest.h>

#include <thread>

#include <spdlog/sinks/null_sink.h>

#include "core/CloudSaveManager.h"
#include "core/GameManager.h"
#include "online/ServerManager.h"
#include "online/protocol/TransferCode.h"
#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"
#include "server/GameServer.h"
#include "server/GameState.h"
#include "server/SqliteStorage.h"
#include "support/SmallCatalog.h"
#include "support/TempDir.h"

using namespace lakeside;

namespace {

// Games in their own data folders, one after another, against one real server.
class Accounts : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the server goes before the state it serves, the
    // state before its storage, and the folder with the database file last.
    test::TempDir dir;
    std::unique_ptr<server::SqliteStorage> storage;
    std::unique_ptr<server::GameState> state;
    std::unique_ptr<server::GameServer> srv;

    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
    ServerManager* sm = nullptr;
    CloudSaveManager* cloud = nullptr;

    void SetUp() override {
        storage = std::make_unique<server::SqliteStorage>(dir.file("server.db"));
        // The server's time stands still, and Play gives the game the same value, so the two sides
        // agree.
        state = std::make_unique<server::GameState>(*storage, [] { return int64_t{1'800'000'000}; });
        server::ServerOptions o;
        o.port = 0;
        o.threads = 2;
        srv = std::make_unique<server::GameServer>(o, *state, std::make_shared<spdlog::logger>("accounts-test",
                                                                                             std::make_shared<spdlog::sinks::null_sink_mt>()));
        srv->Start();
    }
    void TearDown() override {
        Quit();
        srv->Stop();
    }

    PlayerData& pd() { return gm->_playerData; }
    int ForceLoad() { return store->GetInt("FORCE_LOAD", 0); }

    // Starts the game of one data folder, up to its main menu.
    void Play(const std::string& folder) {
        Quit();
        store = PreferencesStore::Open(dir.file(folder + ".db"));
        PlayerPrefs::Use(store.get());
        world = std::make_unique<World>();
        gm = world->CreateObject("GameManager")->AddComponent<GameManager>(test::SmallCatalog());
        world->Step(0.001f);
        sm = world->CreateObject("ServerManager")->AddComponent<ServerManager>();
        sm->localClock = [] { return int64_t{1'800'000'000}; };  // the test server's clock
        SocketIoClient::Options o;
        o.url = "http://127.0.0.1:" + std::to_string(srv->port());
        o.reconnectDelay = 0.05;
        o.reconnectDelayMax = 0.1;
        sm->socket = std::make_unique<SocketIoClient>(o);
        EnterMenu();
    }
    // Also called in a running game to act as a return to the menu: a new component is started,
    // and cloud then points to that one.
    void EnterMenu() { cloud = world->CreateObject("CloudSaveManager")->AddComponent<CloudSaveManager>(); }
    // The world goes first, so components still have a store behind PlayerPrefs while they are
    // torn down; the store is closed once nothing points to it. Calling this twice does no harm.
    void Quit() {
        world.reset();
        PlayerPrefs::Use(nullptr);
        store.reset();
    }
    // Gives up after 400 rounds, at least four seconds of real time. The sleep lets the socket and
    // server threads work, and the last call to done sees the result of the final step.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            world->Step(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // For results with no condition to wait for, such as something that must not happen. 120
    // frames are two seconds of game time.
    void StepFor(int frames) {
        for (int i = 0; i < frames; ++i) {
            world->Step(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool Settled() { return sm->isLogged && ForceLoad() == 1; }
};

}  // namespace

TEST_F(Accounts, EachFolderItsOwnAccountAndABorrowedIdIsRefused) {
    Play("first");
    ASSERT_TRUE(StepUntil([&] { return Settled(); }));
    std::string first = sm->AccountId();
    EXPECT_TRUE(protocol::TransferCode::IsHex(first, 24));
    EXPECT_EQ(pd().playerID, first);
    EXPECT_TRUE(protocol::TransferCode::IsHex(store->GetString("AccountSecret"), 32));
    pd().playerSilverCoins = 777;  // reaches the server by the snapshot after the change
    StepFor(120);

    Play("second");
    ASSERT_TRUE(StepUntil([&] { return Settled(); }));
    EXPECT_NE(sm->AccountId(), first);

    // A third installation that claims the first one's id without its secret.
    Play("third");
    // Play has only built the components here and not stepped the server manager, so no account
    // was requested yet. The id is written to the store, and the restart below makes the game find
    // it as its own.
    store->SetString("AccountId", first);
    Quit();
    Play("third");
    StepFor(60);
    EXPECT_FALSE(sm->isLogged);
    EXPECT_FALSE(sm->isLogging);  // no retry on the same connection
    EXPECT_EQ(cloud->statusText, "Sign-in did not succeed");
    EXPECT_TRUE(store->GetString("AccountSecret").empty());

    // The first one logs in again as itself, its purse untouched.
    Play("first");
    ASSERT_TRUE(StepUntil([&] { return sm->isLogged; }));
    EXPECT_EQ(sm->AccountId(), first);
    StepFor(10);
    EXPECT_EQ(pd().playerSilverCoins, 777);  // the server's snapshot at login, not an older one
}

TEST_F(Accounts, ATransferCodeMovesTheProfileAndAWrongOneChangesNothing) {
    Play("home");
    ASSERT_TRUE(StepUntil([&] { return Settled(); }));
    pd().playerName = "Ёжик";
    pd().playerSilverCoins = 1234;
    pd().playerGoldCoins = 12;
    pd().playerLevel = 2;
    pd().AddItem(0, 1);
    pd().AddLicense(1, "Germany");
    pd().PlayerQuest.push_back({0, 1, true});
    pd().PlayerPersonalRecords.push_back({1, 2.5f, 1, 0});
    // A copy, because the original goes away with the world when the laptop game starts.
    PlayerData home = pd();
    EnterMenu();  // the next menu start writes the slot
    ASSERT_TRUE(StepUntil([&] { return cloud->statusText == "Gra zapisana poprawnie"; }));
    std::string code = sm->TransferCodeText();
    ASSERT_FALSE(code.empty());
    std::string homeId = sm->AccountId();

    Play("laptop");
    ASSERT_TRUE(StepUntil([&] { return Settled(); }));
    std::string laptopId = sm->AccountId();
    std::string error;
    std::string wrong = code;
    // The replacement always differs from the first character, even when that is already an A.
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(sm->SignInWithCode(wrong, &error));
    EXPECT_EQ(error, "TRANSFER_CODE_WRONG");
    EXPECT_EQ(sm->AccountId(), laptopId);
    EXPECT_EQ(store->GetString("AccountId"), laptopId);
    // A refused code leaves the running login alone; the laptop has not been signed out.
    EXPECT_TRUE(sm->isLogged);

    ASSERT_TRUE(sm->SignInWithCode(code, &error));
    // Settled may still be true from the laptop's old account right after the call, so the wait
    // also asks for the coins of the home profile.
    ASSERT_TRUE(StepUntil([&] { return Settled() && pd().playerSilverCoins == 1234; }));
    EXPECT_EQ(sm->AccountId(), homeId);
    EXPECT_EQ(pd().playerName, "Ёжик");
    EXPECT_EQ(pd().playerGoldCoins, 12);
    EXPECT_EQ(pd().playerLevel, 2);
    EXPECT_EQ(pd().PlayerRods, home.PlayerRods);
    EXPECT_EQ(pd().PlayerLicense, home.PlayerLicense);
    EXPECT_EQ(pd().PlayerQuest, home.PlayerQuest);
    EXPECT_EQ(pd().PlayerPersonalRecords, home.PlayerPersonalRecords);
    // And it stays after a restart of the laptop.
    Play("laptop");
    ASSERT_TRUE(StepUntil([&] { return sm->isLogged; }));
    EXPECT_EQ(sm->AccountId(), homeId);
    EXPECT_EQ(pd().PlayerRods, home.PlayerRods);
}
