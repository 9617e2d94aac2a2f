/*
 * Decides which process runs the schedule through a Redis key that expires by itself. Tick renews
 * the key while held_ is set and otherwise tries to take it, and its result says whether this
 * process may go on. It has to be called again well within ttl_, or the key runs out.
 */
#include "server/ScheduleLease.h"

namespace lakeside::server {

namespace {
// KEYS[1] the lease; ARGV[1] this process, ARGV[2] the time to live.
const RedisScript& RenewScript() {
    static const RedisScript s(R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('PEXPIRE', KEYS[1], ARGV[2]) end
return 0
)");
    return s;
}
}  // namespace

ScheduleLease::ScheduleLease(RedisClient& redis, std::string prefix, std::string owner,
                             std::shared_ptr<spdlog::logger> log, std::chrono::milliseconds ttl)
    : redis_(redis), key_(prefix + "lease:schedule"), owner_(std::move(owner)), log_(std::move(log)), ttl_(ttl) {}

bool ScheduleLease::Tick() {
    // Taken before the request, because the new time to live starts no earlier than this; the
    // lease is then never believed to last longer than it does.
    auto started = Clock::now();
    try {
        if (held_) {
            if (redis_.Eval(RenewScript(), {key_}, {owner_, std::to_string(ttl_.count())}).integer == 1) {
                confirmedAt_ = started;
            } else {
                held_ = false;
                log_->warn("lost the schedule lease to another process; the schedule stops here");
            }
        } else {
            auto r = redis_.Command({"SET", key_, owner_, "NX", "PX", std::to_string(ttl_.count())});
            if (r.type == RedisReply::Type::Status && r.text == "OK") {
                held_ = true;
                confirmedAt_ = started;
                log_->info("took the schedule lease: this process runs the tournaments and the daily rounds");
            }
        }
    } catch (const RedisError& e) {
        // Past two thirds of the time to live another process may take it any moment.
        if (held_ && Clock::now() - confirmedAt_ > ttl_ * 2 / 3) {
            // With a ttl_ of 30 seconds, errors are tolerated until 20 seconds after the last
            // confirmed start.
            held_ = false;
            log_->warn("could not renew the schedule lease ({}); the schedule stops here", e.what());
        }
    }
    return held_;
}

void ScheduleLease::Release() {
    if (!held_) return;
    // Cleared before the call, so this process stops holding the lease even if Redis fails.
    held_ = false;
    try {
        redis_.Eval(RedisScript::DeleteIfEquals(), {key_}, {owner_});
    } catch (const RedisError& e) {
        log_->warn("could not hand over the schedule lease: {}", e.what());
    }
}

}  // namespace lakeside::server
