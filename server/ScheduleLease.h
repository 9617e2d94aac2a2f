#pragma once
#include <chrono>
#include <memory>
#include <string>

#include <spdlog/logger.h>

#include "server/RedisClient.h"

namespace lakeside::server {

// Which one process runs the tournament schedule and ends the daily rounds: whoever holds a
// key in Redis that expires unless its holder renews it. A standby takes it once it expires,
// so the schedule moves on within a few seconds of its owner's death. A holder that cannot
// renew in time (Redis lost, or the key taken) gives it up at once rather than risk two
// processes running the schedule.
class ScheduleLease {
public:
    using Clock = std::chrono::steady_clock;

    ScheduleLease(RedisClient& redis, std::string prefix, std::string owner, std::shared_ptr<spdlog::logger> log,
                  std::chrono::milliseconds ttl = std::chrono::milliseconds(3000));

    // Renews the lease or tries to take it; whether this process holds it now. Call it at
    // least every renewEvery().
    bool Tick();
    bool held() const { return held_; }
    std::chrono::milliseconds renewEvery() const { return ttl_ / 3; }
    // Hands the lease over at once (a clean stop).
    void Release();

private:
    RedisClient& redis_;
    std::string key_, owner_;
    std::shared_ptr<spdlog::logger> log_;
    std::chrono::milliseconds ttl_;
    bool held_ = false;
    Clock::time_point confirmedAt_{};
};

}  // namespace lakeside::server
