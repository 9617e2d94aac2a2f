#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "support/TempDir.h"
#include "platform/json/JsonCodec.h"
#include "platform/net/SocketIoClient.h"
#include "server/GameServer.h"
#include "server/GameState.h"
#include "server/SqliteStorage.h"
#include "TestDatabase.h"

namespace lakeside::test {

// The login secrets the server gave out in this test, by player id.
inline std::map<std::string, std::string>& IssuedSecrets() {
    static std::map<std::string, std::string> secrets;
    return secrets;
}

// A real server on 127.0.0.1 and an ephemeral port, with a clock the test sets.
class ServerFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::atomic<int64_t> now{1'800'000'000};
    std::ostringstream logText;
    std::shared_ptr<spdlog::logger> log;
    Engine engine = Engine::Sqlite;  // set before SetUp to run on another engine
    std::unique_ptr<TestDatabase> database;  // kept across restarts
    std::unique_ptr<server::Storage> storage;
    std::unique_ptr<server::GameState> state;
    std::unique_ptr<server::GameServer> srv;
    server::ServerOptions options;

    ServerFixture() {
        IssuedSecrets().clear();
        options.address = "127.0.0.1";
        options.port = 0;
        options.threads = 2;
        options.banPollMs = 50;
        options.newAccountsPerAddressPerMinute = 0;  // every test's players come from 127.0.0.1
    }
    void SetUp() override { StartServer(); }
    void TearDown() override { StopServer(); }

    void StartServer() {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(logText);
        log = std::make_shared<spdlog::logger>("test-server", sink);
        log->set_level(spdlog::level::debug);
        if (engine == Engine::Sqlite) {
            storage = std::make_unique<server::SqliteStorage>(dir.file("server.db"));
        } else {
            if (!database) database = std::make_unique<TestDatabase>(engine);
            storage = database->Open();
        }
        state = std::make_unique<server::GameState>(*storage, [this] { return now.load(); });
        srv = std::make_unique<server::GameServer>(options, *state, log);
        srv->Start();
        options.port = srv->port();  // a restart comes back on the same port
    }
    void StopServer() {
        if (srv) srv->Stop();
        srv.reset();
        state.reset();
        storage.reset();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(options.port); }
    std::string logged() {
        log->flush();
        return logText.str();
    }
};

// A game's connection as the tests drive it.
class TestClient {
public:
    explicit TestClient(const std::string& url, bool reconnect = false, const std::string& caFile = {}) {
        SocketIoClient::Options o;
        o.url = url;
        o.caFile = caFile;
        o.reconnect = reconnect;
        o.reconnectDelay = 0.05;
        o.reconnectDelayMax = 0.2;
        client = std::make_unique<SocketIoClient>(o);
        client->Connect();
        WaitConnected();
    }
    bool WaitConnected(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!client->connected() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return client->connected();
    }
    void Emit(const std::string& name, std::optional<std::string> payload = std::nullopt) {
        ASSERT_TRUE(client->Emit(name, std::move(payload))) << "not connected for " << name;
    }
    template <class T>
    void EmitRecord(const std::string& name, const T& record) {
        Emit(name, json::ToText(record));
    }
    // The next event of that name (earlier others are kept), or nullopt after the limit.
    std::optional<std::string> Wait(const std::string& name, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (auto& e : client->Poll()) inbox.push_back(std::move(e));
            for (size_t i = 0; i < inbox.size(); ++i)
                if (inbox[i].name == name) {
                    std::string text = inbox[i].text;
                    inbox.erase(inbox.begin() + static_cast<long>(i));
                    return text;
                }
            if (std::chrono::steady_clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A round trip: once the clock answers, everything sent before it has been handled.
    void Sync() { Emit("GET_UNIX_TIME"); ASSERT_TRUE(Wait("GET_UNIX_TIME")); }
    bool Received(const std::string& name) {
        for (auto& e : client->Poll()) inbox.push_back(std::move(e));
        for (auto& e : inbox)
            if (e.name == name) return true;
        return false;
    }
    // Logs in with the secret the server gave this id earlier in the test, and keeps a new one.
    void Login(const std::string& id, const std::string& name) {
        auto known = IssuedSecrets().find(id);
        protocol::PlayerLoginData d{id, name, "Linux", "English", known == IssuedSecrets().end() ? "" : known->second};
        EmitRecord("USER_LOGING", d);
        ASSERT_TRUE(Wait("USER_LOGIN")) << "no login answer for " << id;
        if (auto issued = Wait("USER_LOGIN_SECRET", std::chrono::milliseconds(0)))
            IssuedSecrets()[id] = json::FromText<protocol::LoginSecretData>(*issued).secret;
    }

    std::unique_ptr<SocketIoClient> client;
    std::vector<ReceivedEvent> inbox;
};

}  // namespace lakeside::test
