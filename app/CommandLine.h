#pragma once
#include <cstdint>
#include <string>

namespace lakeside {

// The program's options, read from its command line.
class CommandLine {
public:
    bool headless = false;
    bool fast = false;
    float seconds = -1;
    std::string dataDir, contentDir, logLevel = "info", logFile;
    int64_t seed = -1;
    std::string serverUrl;
    std::string serverCa;  // an extra certificate authority for an https server
    bool offline = false;
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string screenshot;
    float screenshotAfter = 3;
    bool bot = false;
    int botTrips = -1;
    bool botNewcomer = false;
    bool botBoat = false;
    int botQuest = -1;  // a map whose quest the bot plays
    // A transfer code from another computer: once the game runs, it signs in to that account.
    std::string signInCode;

    // False when the program should stop at once with exitCode: the help was asked for (0) or
    // the command line is wrong (the message is already printed).
    bool Parse(int argc, const char* const* argv, int& exitCode);
};

}  // namespace lakeside
