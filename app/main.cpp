// The game: a desktop window, or --headless for runs with no display.
#include <CLI/CLI.hpp>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <iostream>

#include "app/GameSetup.h"
#include "app/HeadlessBackend.h"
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
    CLI11_PARSE(app, argc, argv);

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
    if (seed >= 0) options.seed = static_cast<uint64_t>(seed);
    std::string error;
    if (!setup.Start(world, options, error)) {
        std::fprintf(stderr, "lakeside: %s\n", error.c_str());
        return 2;
    }

    HeadlessBackend::Options run;
    run.runSeconds = seconds;
    run.paced = !fast;
    HeadlessBackend backend(world, run);
    long frames = backend.Run(&g_stop);
    setup.Shutdown();
    Log::Info("stopped after {} frames; profile saved", frames);
    return 0;
}
