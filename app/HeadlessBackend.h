#pragma once
#include <atomic>

namespace lakeside {

class World;

// Runs the world with no window, no GPU and no sound card: frames of a fixed length on a
// simulated clock, either paced to real time or as fast as the machine goes.
class HeadlessBackend {
public:
    struct Options {
        float frameSeconds = 1.f / 60.f;
        float runSeconds = -1;  // < 0: until asked to stop
        bool paced = true;
    };
    HeadlessBackend(World& world, Options options) : world_(world), options_(options) {}

    // Steps until the run time is over, the world asks to quit or stop becomes true.
    // Returns the number of frames stepped.
    long Run(const std::atomic<bool>* stop = nullptr);

private:
    World& world_;
    Options options_;
};

}  // namespace lakeside
