// The game: a desktop window, or --headless for runs with no display.
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/BotAngler.h"
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/HeadlessBackend.h"
#include "app/StartupClock.h"
#include "app/desktop/DesktopBackend.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

using namespace lakeside;

namespace {
// Atomic because the handler can interrupt the program at any instruction. The handler only stores
// this flag; the headless loop gets its address, and the desktop loop checks it before each frame.
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }
}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    int exitCode = 0;
    // A false return ends the process with whatever Parse left in exitCode, which is 0 (success)
    // unless Parse changed it.
    if (!cl.Parse(argc, argv, exitCode)) return exitCode;

    Log::SetLevel(cl.logLevel);
    if (!cl.logFile.empty()) Log::ToFile(cl.logFile);

    // The empty braces zero sa_flags too, so SA_RESTART is off and a blocking call that a signal
    // interrupts can return early with EINTR.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    World world;
    GameSetup setup;
    GameSetup::Options options;
    options.dataDir = cl.dataDir;
    options.contentDir = cl.contentDir;
    options.serverUrl = cl.serverUrl;
    options.serverCa = cl.serverCa;
    options.offline = cl.offline;
    // A negative seed means none was given, and options.seed then keeps its own default.
    if (cl.seed >= 0) options.seed = static_cast<uint64_t>(cl.seed);
    options.bot = cl.bot;
    options.botTrips = cl.botTrips;
    options.botNewcomer = cl.botNewcomer;
    options.botBoat = cl.botBoat;
    options.botQuest = cl.botQuest;
    options.signInCode = cl.signInCode;
    std::string error;
    // A failed start returns 2 without calling Shutdown; the display and window failures further
    // down return 1 and do call it, because by then the set-up has succeeded.
    if (!setup.Start(world, options, error)) {
        std::fprintf(stderr, "lakeside: %s\n", error.c_str());
        return 2;
    }

    setup.LoadFirstScene(world);
    Log::Debug("start-up: game set up after {:.3f} s", StartupClock::SecondsSinceStart());

    int code = 0;
    if (cl.headless) {
        HeadlessBackend::Options run;
        run.runSeconds = cl.seconds;
        run.paced = !cl.fast;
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
        desk.width = cl.width;
        desk.height = cl.height;
        desk.fullscreen = cl.fullscreen;
        desk.quitAfterSeconds = cl.seconds;
        // Both directories come from the set-up, not from the command line, so they must be read
        // after Start.
        desk.dataDir = setup.dataDir();
        desk.contentDir = setup.contentDir();
        if (!cl.screenshot.empty()) {
            desk.screenshotPath = cl.screenshot;
            desk.screenshotAfterSeconds = cl.screenshotAfter;
        }
        DesktopBackend backend(world, desk);
        if (!backend.Init(why)) {
            std::fprintf(stderr, "lakeside: cannot open the window: %s\n", why.c_str());
            setup.Shutdown();
            return 1;
        }
        Log::Debug("start-up: window ready after {:.3f} s", StartupClock::SecondsSinceStart());
        // The first frame a player can act on: its scene was already shown once (so it has
        // started) and asks for no other (a returning player's first scene goes on to the menu).
        backend.frameShown = [logged = false, shownScene = std::string()](World& w) mutable {
            if (logged) return;
            // Say scene A appears: the first call finds shownScene empty and stores A, and the
            // second finds A again and logs, provided no scene is pending. If A has already asked
            // for B, the wait goes on until B has been seen in two calls running.
            if (w.sceneName().empty() || w.sceneName() != shownScene || !w.pendingScene().empty()) {
                shownScene = w.sceneName();
                return;
            }
            logged = true;
            Log::Info("start-up: first interactive frame {:.2f} s after start", StartupClock::SecondsSinceStart());
        };
        // Turns the flag into a Quit from inside the loop, so the handler never touches the world.
        backend.beforeFrame = [](World& w, float) {
            if (g_stop) w.Quit();
        };
        code = backend.Run();
    }
    // Both backends are local to their branches, so whichever ran is already destroyed here,
    // before Shutdown.
    if (BotAngler* b = setup.bot()) std::printf("bot: %s\n", b->Summary().c_str());
    setup.Shutdown();
    Log::Info("profile saved");
    return code;
}
