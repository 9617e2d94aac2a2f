// The game: a desktop window, or --headless for runs with no display.
#include <CLI/CLI.hpp>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <iostream>

#include "app/BotAngler.h"
#include "app/GameSetup.h"
#include "app/HeadlessBackend.h"
#include "app/desktop/DesktopBackend.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

using namespace lakeside;

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Lakeside - a lakeside fishing game"};
    bool headless = false;
    bool fast = false;
    float seconds = -1;
    std::string dataDir, contentDir, logLevel = "info", logFile;
    int64_t seed = -1;
    std::string serverUrl;
    bool offline = false;
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string screenshot;
    float screenshotAfter = 3;
    bool bot = false;
    int botTrips = -1;
    app.add_flag("--headless", headless, "Run with no window, no GPU and no sound");
    app.add_option("--seconds", seconds, "Stop after this many seconds of game time");
    app.add_flag("--fast", fast, "Headless: step as fast as possible instead of in real time");
    app.add_option("--data-dir", dataDir, "Folder for the player's files (default: $XDG_DATA_HOME/lakeside)")
        ->envname("LAKESIDE_DATA_DIR");
    app.add_option("--content-dir", contentDir, "Folder of the game content")->envname("LAKESIDE_CONTENT_DIR");
    app.add_option("--seed", seed, "Seed of the random generator, for a run that repeats exactly");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
    app.add_option("--log-file", logFile, "Also write the log to this file");
    app.add_option("--server", serverUrl, "Game server address, e.g. http://host:3000 (default: a built-in one)")
        ->envname("LAKESIDE_SERVER");
    app.add_flag("--offline", offline, "Play with no game server at all");
    app.add_option("--width", width, "Window width in pixels")->check(CLI::Range(320, 7680));
    app.add_option("--height", height, "Window height in pixels")->check(CLI::Range(240, 4320));
    app.add_flag("--fullscreen", fullscreen, "Start in fullscreen (F11 toggles)");
    app.add_option("--screenshot", screenshot, "Save a PNG of the window after --screenshot-after seconds");
    app.add_option("--screenshot-after", screenshotAfter, "Seconds before the screenshot (default 3)");
    app.add_flag("--bot", bot, "A bot plays: to the water, cast, strike, fight, land, sell or release, and again");
    app.add_option("--bot-trips", botTrips, "With --bot: stop after this many trips and print the bot's counts")
        ->check(CLI::Range(1, 1000000));
    CLI11_PARSE(app, argc, argv);
    if (botTrips > 0 && !bot) {
        std::fprintf(stderr, "lakeside: --bot-trips needs --bot\n");
        return 2;
    }

    Log::SetLevel(logLevel);
    if (!logFile.empty()) Log::ToFile(logFile);

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    World world;
    GameSetup setup;
    GameSetup::Options options;
    options.dataDir = dataDir;
    options.contentDir = contentDir;
    options.serverUrl = serverUrl;
    options.offline = offline;
    if (seed >= 0) options.seed = static_cast<uint64_t>(seed);
    options.bot = bot;
    options.botTrips = botTrips;
    std::string error;
    if (!setup.Start(world, options, error)) {
        std::fprintf(stderr, "lakeside: %s\n", error.c_str());
        return 2;
    }

    setup.LoadFirstScene(world);

    int code = 0;
    if (headless) {
        HeadlessBackend::Options run;
        run.runSeconds = seconds;
        run.paced = !fast;
        HeadlessBackend backend(world, run);
        long frames = backend.Run(&g_stop);
        Log::Info("stopped after {} frames", frames);
    } else {
        std::string why;
        if (!DesktopBackend::Available(why)) {
            std::fprintf(stderr, "lakeside: no display to open a window on (%s); try --headless\n", why.c_str());
            setup.Shutdown();
            return 1;
        }
        DesktopOptions desk;
        desk.width = width;
        desk.height = height;
        desk.fullscreen = fullscreen;
        desk.quitAfterSeconds = seconds;
        desk.dataDir = setup.dataDir();
        desk.contentDir = setup.contentDir();
        if (!screenshot.empty()) {
            desk.screenshotPath = screenshot;
            desk.screenshotAfterSeconds = screenshotAfter;
        }
        DesktopBackend backend(world, desk);
        if (!backend.Init(why)) {
            std::fprintf(stderr, "lakeside: cannot open the window: %s\n", why.c_str());
            setup.Shutdown();
            return 1;
        }
        backend.beforeFrame = [](World& w, float) {
            if (g_stop) w.Quit();
        };
        code = backend.Run();
    }
    if (BotAngler* b = setup.bot()) std::printf("bot: %s\n", b->Summary().c_str());
    setup.Shutdown();
    Log::Info("profile saved");
    return code;
}
