/*
 * Supplies the game time as system seconds plus an offset cached from a file, which whichever
 * caller finds it stale reads again.
 */
#include "server/ClockOffsetFile.h"

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "server/GameState.h"

namespace lakeside::server {

namespace {
constexpr int64_t kReadEveryNs = 100'000'000;

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

ClockOffsetFile::ClockOffsetFile(std::string path) : path_(std::move(path)) {
    // A bad file stops construction, whereas Now ignores a failed read and keeps the cached
    // offset.
    if (!Read()) throw std::runtime_error("clock offset file " + path_ + ": cannot read a whole number of seconds from it");
    readAtNs_ = SteadyNs();
}

bool ClockOffsetFile::Read() {
    std::ifstream in(path_);
    long long seconds = 0;
    if (!(in >> seconds)) return false;
    offset_.store(seconds, std::memory_order_relaxed);
    return true;
}

int64_t ClockOffsetFile::Now() {
    int64_t t = SteadyNs();
    // Every handler asks the clock: one of them reads the file now and then, the others never wait.
    if (t - readAtNs_.load(std::memory_order_relaxed) >= kReadEveryNs) {
        std::unique_lock lock(readMutex_, std::try_to_lock);
        // The age is tested again under the lock, because another thread may have finished a read
        // between the first test and the locking.
        if (lock.owns_lock() && t - readAtNs_.load(std::memory_order_relaxed) >= kReadEveryNs) {
            Read();
            // The time is stored even after a failed read, so a missing file is tried once per 100
            // ms and not on each call.
            readAtNs_.store(t, std::memory_order_relaxed);
        }
    }
    return GameState::SystemNow() + offset();
}

}  // namespace lakeside::server
