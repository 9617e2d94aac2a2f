#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "app/desktop/DesktopBackend.h"
#include "platform/engine/World.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

namespace lakeside::test {

// The whole game in a real window on a private X server, offline, in a fresh data folder:
// what the window tests and the README pictures all start from.
class GameWindow {
public:
    enum class Outcome { Ready, NoXvfb, Failed };
    // Ready, or why not (`error` says). The window closes by itself after quitAfterSeconds
    // so a stuck script cannot hang the suite.
    Outcome Start(uint64_t seed, float quitAfterSeconds, std::string& error);

    // Set before Start: the window's size, and a bot that plays as a newcomer.
    int width = 1280, height = 720;
    bool newcomerBot = false;
    ~GameWindow();

    // Sets up a normal trip to the map and loads its location; weather and day < 0 keep
    // what the profile has.
    void EnterLocation(int mapID, int weather = -1, int day = -1);
    // Writes the window's picture to <folder>/<file>; false with a reason.
    bool Shot(const std::string& folder, const std::string& file, std::string& error);
    // Where the README pictures go: LAKESIDE_SCREENSHOT_DIR, or null when unset.
    static const char* PictureFolder();

    World& world() { return world_; }
    DesktopBackend& backend() { return *backend_; }
    GameSetup& setup() { return setup_; }
    TempDir& dir() { return dir_; }

private:
    XvfbServer x_;
    TempDir dir_;
    World world_;
    GameSetup setup_;
    bool started_ = false;
    std::unique_ptr<DesktopBackend> backend_;
};

}  // namespace lakeside::test

// Starts the window or skips (no Xvfb) / fails the test; for use inside a TEST body.
#define LAKESIDE_START_GAME_WINDOW(window, seed, quitAfter)                                      \
    do {                                                                                         \
        std::string startError_;                                                                 \
        switch ((window).Start((seed), (quitAfter), startError_)) {                              \
            case ::lakeside::test::GameWindow::Outcome::Ready: break;                            \
            case ::lakeside::test::GameWindow::Outcome::NoXvfb: GTEST_SKIP() << startError_;     \
            case ::lakeside::test::GameWindow::Outcome::Failed: FAIL() << startError_;           \
        }                                                                                        \
    } while (0)
