#pragma once
#include <optional>
#include <string>

namespace lakeside::server {

// The game server run inside the game's own process, for play with no server configured:
// 127.0.0.1, a free port, the database in the player's data folder.
class EmbeddedServer {
public:
    // The address to connect to ("http://127.0.0.1:PORT"), or nullopt with the reason.
    // contentDir: the game's content: its catalogs, which stored values are judged by, and
    // where the server finds its tournament schedule.
    static std::optional<std::string> Start(const std::string& databasePath, std::string& error,
                                            const std::string& contentDir = {});
    // Saves and stops; safe to call when not started.
    static void Stop();
    static bool running();
};

}  // namespace lakeside::server
