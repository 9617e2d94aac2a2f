#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lakeside {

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
    const std::string& contentDir() const { return contentDir_; }
    PreferencesStore* store() const { return store_.get(); }

    static std::string FindContentDir(const std::string& override);

private:
    std::unique_ptr<PreferencesStore> store_;
    std::string dataDir_;
    std::string contentDir_;
};

}  // namespace lakeside
