/*
 * Binds the options to the members of CommandLine, lets CLI11 fill them in, then checks the
 * combinations that depend on more than one option. An option that is not given leaves its member
 * at the default from the header, and the bot check relies on those defaults to tell what was
 * given. A false return comes with exitCode set; on true it is left untouched.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

namespace lakeside {

bool CommandLine::Parse(int argc, const char* const* argv, int& exitCode) {
    CLI::App app{"Lakeside - a lakeside fishing game"};
    app.set_version_flag("--version", "lakeside " LAKESIDE_VERSION, "Print the version and stop");
    app.add_flag("--headless", headless, "Run with no window, no GPU and no sound");
    app.add_option("--seconds", seconds, "Stop after this many seconds of game time");
    app.add_flag("--fast", fast, "Headless: step as fast as possible instead of in real time");
    // The environment variable counts only when the option is not on the command line; with
    // neither, dataDir stays empty.
    app.add_option("--data-dir", dataDir, "Folder for the player's files (default: $XDG_DATA_HOME/lakeside)")
        ->envname("LAKESIDE_DATA_DIR");
    app.add_option("--content-dir", contentDir, "Folder of the game content")->envname("LAKESIDE_CONTENT_DIR");
    app.add_option("--seed", seed, "Seed of the random generator, for a run that repeats exactly");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
    app.add_option("--log-file", logFile, "Also write the log to this file");
    app.add_option("--server", serverUrl, "Game server address, e.g. http://host:3000 or https://host (default: a built-in one)")
        ->envname("LAKESIDE_SERVER");
    app.add_option("--server-ca", serverCa,
                   "PEM file of a certificate authority to trust for an https:// server, besides the system's")
        ->envname("LAKESIDE_SERVER_CA");
    app.add_flag("--offline", offline, "Play with no game server at all");
    app.add_option("--width", width, "Window width in pixels")->check(CLI::Range(320, 7680));
    app.add_option("--height", height, "Window height in pixels")->check(CLI::Range(240, 4320));
    app.add_flag("--fullscreen", fullscreen, "Start in fullscreen (F11 toggles)");
    app.add_option("--screenshot", screenshot, "Save a PNG of the window after --screenshot-after seconds");
    app.add_option("--screenshot-after", screenshotAfter, "Seconds before the screenshot (default 3)");
    app.add_flag("--bot", bot, "A bot plays: to the water, cast, strike, fight, land, sell or release, and again");
    app.add_option("--bot-trips", botTrips, "With --bot: stop after this many trips and print the bot's counts")
        ->check(CLI::Range(1, 1000000));
    app.add_flag("--bot-newcomer", botNewcomer,
                 "With --bot: play as a first-time player, only as the hints on screen say");
    app.add_flag("--bot-boat", botBoat,
                 "With --bot: hire a boat at a landing stage, row out, fish from it and bring it back");
    app.add_option("--bot-quest", botQuest,
                   "With --bot: play the quest of this map (0 is the first) from the quest list, task after task")
        ->check(CLI::Range(0, 1000));
    // The option is kept because signInCode alone cannot tell an absent option from one given an
    // empty code; count() can.
    CLI::Option* signIn = app.add_option(
        "--sign-in", signInCode,
        "Play with the account of a transfer code from another computer (the profile card shows it); "
        "- reads it from standard input, which keeps it out of the process list and the shell history");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive as exceptions: exit prints their text and returns
        // 0, while for a real error it prints the message and returns a nonzero code.
        exitCode = app.exit(e);
        return false;
    }
    // Both numbers are -1 when not given, but map 0 is a real choice, hence > 0 for the trips and
    // >= 0 for the quest. With several of these and no --bot, the message names only the first in
    // this order.
    if ((botTrips > 0 || botNewcomer || botBoat || botQuest >= 0) && !bot) {
        const char* which = botTrips > 0     ? "--bot-trips"
                            : botNewcomer    ? "--bot-newcomer"
                            : botBoat        ? "--bot-boat"
                                             : "--bot-quest";
        std::fprintf(stderr, "lakeside: %s needs --bot\n", which);
        exitCode = 2;
        return false;
    }
    // A lone dash is replaced by one line of standard input; if none can be read, the code is
    // emptied so that the next check refuses it.
    if (signIn->count() > 0 && signInCode == "-" && !std::getline(std::cin, signInCode)) signInCode.clear();
    if (signIn->count() > 0 && signInCode.find_first_not_of(" \t-") == std::string::npos) {
        std::fprintf(stderr, "lakeside: --sign-in needs the code from the other computer\n");
        exitCode = 2;
        return false;
    }
    if (signIn->count() > 0 && offline) {
        std::fprintf(stderr, "lakeside: --sign-in needs the game server; it cannot be used with --offline\n");
        exitCode = 2;
        return false;
    }
    return true;
}

}  // namespace lakeside
