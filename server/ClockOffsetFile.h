#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace lakeside::server {

// The game clock set ahead of the system's by the seconds a file holds, read again every tenth
// of a second: the tests of whole server processes move the time on (a tournament's end, a new
// daily round) without waiting for it. Only the game clock moves; leases, pings and timeouts
// keep the machine's.
class ClockOffsetFile {
public:
    // Throws std::runtime_error when the file cannot be read or holds no whole number.
    explicit ClockOffsetFile(std::string path);
    // The system's Unix seconds plus the offset. A file that has gone or holds something else
    // keeps the last offset read.
    int64_t Now();
    int64_t offset() const { return offset_.load(std::memory_order_relaxed); }

private:
    bool Read();

    std::string path_;
    std::atomic<int64_t> offset_{0};
    std::atomic<int64_t> readAtNs_{0};  // steady clock
    std::mutex readMutex_;
};

}  // namespace lakeside::server
