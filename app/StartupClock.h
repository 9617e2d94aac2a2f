#pragma once

namespace lakeside {

// Seconds since the program was started by the system (from exec, not from main), so the
// start-up figure the game logs includes loading the program and its libraries.
class StartupClock {
public:
    static double SecondsSinceStart();
};

}  // namespace lakeside
