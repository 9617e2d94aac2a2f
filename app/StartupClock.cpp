#include "app/StartupClock.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace lakeside {

namespace {

// The process start in seconds of boot time (field 22 of /proc/self/stat, in clock ticks),
// or a negative value where /proc cannot be read.
double ProcessStartBootSeconds() {
    std::ifstream in("/proc/self/stat");
    std::string text;
    if (!std::getline(in, text)) return -1;
    // The command name in field 2 may hold spaces: count the fields after its closing ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) {
            const long ticks = sysconf(_SC_CLK_TCK);
            return ticks > 0 ? std::stod(field) / double(ticks) : -1;
        }
    return -1;
}

double BootSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Taken while static objects are built, before main: the fallback when /proc is missing.
const auto g_loaded = std::chrono::steady_clock::now();
const double g_startBoot = ProcessStartBootSeconds();
const double g_loadedBoot = BootSeconds();

}  // namespace

double StartupClock::SecondsSinceStart() {
    const double sinceLoaded = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_loaded).count();
    // The kernel counts in ticks (usually 10 ms): never report less than the time since loading.
    if (g_startBoot < 0 || g_loadedBoot < g_startBoot) return sinceLoaded;
    return sinceLoaded + (g_loadedBoot - g_startBoot);
}

}  // namespace lakeside
