/*
 * Runs at most one game server inside this process and reports the local address to connect to.
 * Start builds storage, state and server in that order, since each is handed the one before, and
 * publishes them in g_running only once the server has started. One mutex covers all three calls,
 * so a second Start waits for the first and gets its address.
 */
#include "server/EmbeddedServer.h"

#include <memory>
#include <mutex>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "server/GameServer.h"
#include "server/GameState.h"
#include "server/SqliteStorage.h"

namespace lakeside::server {

namespace {
// Members are destroyed in reverse order, so the server goes before the state it uses, and the
// state before its storage. Keep this order.
struct Running {
    std::unique_ptr<SqliteStorage> storage;
    std::unique_ptr<GameState> state;
    std::unique_ptr<GameServer> server;
};
std::mutex g_mutex;
std::unique_ptr<Running> g_running;
}  // namespace

std::optional<std::string> EmbeddedServer::Start(const std::string& databasePath, std::string& error,
                                                 const std::string& contentDir) {
    std::lock_guard lock(g_mutex);
    // With a server already running, the database path and content folder passed in are ignored.
    if (g_running) return "http://127.0.0.1:" + std::to_string(g_running->server->port());
    try {
        auto log = spdlog::get("embedded-server");
        // spdlog keeps loggers by name and throws when a name is registered twice, so a Start
        // after a Stop reuses the first logger.
        if (!log) {
            log = spdlog::stderr_color_mt("embedded-server");
            log->set_pattern("[%H:%M:%S.%e] [server] [%^%l%$] %v");
            log->set_level(spdlog::level::warn);
        }
        auto r = std::make_unique<Running>();
        r->storage = std::make_unique<SqliteStorage>(databasePath);
        ServerOptions o;
        o.contentDir = ServerCatalog::FindContentDir(contentDir);
        r->state = std::make_unique<GameState>(*r->storage, ServerCatalog::Load(o.contentDir));
        o.address = "127.0.0.1";
        // Port 0 lets the system pick a free port, so the real number is read from the server
        // after it has started.
        o.port = 0;
        o.database = databasePath;
        o.threads = 2;  // one player, and the game needs the cores
        o.rivalAfter = 60;  // alone on this server: a rival takes a room after a minute
        r->server = std::make_unique<GameServer>(o, *r->state, log);
        r->server->Start();
        std::string url = "http://127.0.0.1:" + std::to_string(r->server->port());
        g_running = std::move(r);
        return url;
    } catch (const std::exception& e) {
        // Whatever was built so far is released as r goes out of scope, and g_running stays empty,
        // so Start can be tried again.
        error = e.what();
        return std::nullopt;
    }
}

void EmbeddedServer::Stop() {
    std::lock_guard lock(g_mutex);
    if (!g_running) return;
    g_running->server->Stop();
    g_running.reset();
}

bool EmbeddedServer::running() {
    std::lock_guard lock(g_mutex);
    return g_running != nullptr;
}

}  // namespace lakeside::server
