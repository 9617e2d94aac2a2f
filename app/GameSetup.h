#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Object.h"

namespace lakeside {

class BotAngler;
class World;
class PreferencesStore;
class GameManager;

// Everything the game needs before its first frame: the player's store, the content, the
// persistent objects and the scenes. Shared by the window, the headless runner and tests.
class GameSetup {
public:
    struct Options {
        std::string dataDir;     // empty: the usual data folder
        std::string contentDir;  // empty: found next to the program or in the source tree
        std::optional<uint64_t> seed;
        // Empty: the "server" of settings.json in the data folder, else a server started
        // inside this process. offline: no server at all.
        std::string serverUrl;
        // An https server's own certificate authority (else the "serverCa" of settings.json);
        // the system's store is trusted either way.
        std::string serverCa;
        bool offline = false;
        // A bot plays the game through its input and screens; botTrips > 0 quits after that
        // many trips.
        bool bot = false;
        int botTrips = -1;
        // The bot plays as a first-time player, following the hints (--bot-newcomer).
        bool botNewcomer = false;
        // The bot takes a boat out from a landing stage and fishes from it (--bot-boat).
        bool botBoat = false;
        int botQuest = -1;  // with bot: the map whose quest it plays
        // A transfer code to sign in with once the account service is up (--sign-in).
        std::string signInCode;
    };

    GameSetup();
    ~GameSetup();

    // False with a message naming the file and the cause when the store or the content
    // cannot be used.
    bool Start(World& world, const Options& options, std::string& error);
    // The consent scene, or whatever stands first while the game's scenes are being built.
    void LoadFirstScene(World& world);
    // Saves the scalar profile (a clean exit must not lose the last seconds of play).
    void Shutdown();

    const std::string& dataDir() const { return dataDir_; }
    const std::string& serverUrl() const { return serverUrl_; }
    const std::string& contentDir() const { return contentDir_; }
    PreferencesStore* store() const { return store_.get(); }
    // The bot angler when the options asked for one.
    BotAngler* bot() const { return bot_.get(); }

    static std::string FindContentDir(const std::string& override);

private:
    void StartOnline(World& world, const Options& options);
    // The web pages of settings.json, when it names any.
    void ApplyFileLinks();
    std::unique_ptr<PreferencesStore> store_;
    std::string dataDir_;
    std::string contentDir_;
    std::string serverUrl_;
    bool embedded_ = false;
    Ref<BotAngler> bot_;
};

}  // namespace lakeside
