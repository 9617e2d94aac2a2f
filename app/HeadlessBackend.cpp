/*
 * Steps the world by a fixed frame length and adds up simulated time, which alone decides when the
 * run is over.
 */
#include "app/HeadlessBackend.h"

#include <chrono>
#include <thread>

#include "platform/engine/World.h"

namespace lakeside {

long HeadlessBackend::Run(const std::atomic<bool>* stop) {
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    double simulated = 0;
    long frames = 0;
    while (!world_.quitRequested() && !(stop && stop->load())) {
        // The small margin keeps rounding in the sum from adding one more frame.
        if (options_.runSeconds >= 0 && simulated >= options_.runSeconds - 1e-6) break;
        world_.Step(options_.frameSeconds);
        simulated += options_.frameSeconds;
        ++frames;
        if (options_.paced) {
            // Due times count from the start, so a slow frame is caught up instead of delaying all
            // later ones.
            auto due = start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(simulated));
            std::this_thread::sleep_until(due);
        }
    }
    return frames;
}

}  // namespace lakeside
