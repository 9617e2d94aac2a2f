/*
 * Routes frames between server processes through Redis. Arrived, Refresh and Left maintain a
 * presence key per player, SendToPlayer uses it to find the owning process's channel, and
 * SendToAll uses the shared one. Start subscribes to both channels, and Received splits each
 * message and hands the frame to the matching callback.
 */
#include "server/PlayerBus.h"

#include <cstdio>
#include <random>


namespace lakeside::server {

namespace {
// KEYS: presence keys; ARGV[1] this process, ARGV[2] the time to live.
const RedisScript& RefreshScript() {
    // A key that now names another process is not extended, and one that has expired is not
    // created again; only Arrived writes it.
    static const RedisScript s(R"(
for _, k in ipairs(KEYS) do
  if redis.call('GET', k) == ARGV[1] then redis.call('PEXPIRE', k, ARGV[2]) end
end
return #KEYS
)");
    return s;
}

// KEYS[1] the presence key; ARGV[1] the channel prefix, ARGV[2] the message.
const RedisScript& SendScript() {
    // Looking up the owner and publishing in one script leaves no gap in which the owner could
    // change. The 1 means an owner was found, not that it received the message.
    static const RedisScript s(R"(
local owner = redis.call('GET', KEYS[1])
if not owner then return 0 end
redis.call('PUBLISH', ARGV[1] .. owner, ARGV[2])
return 1
)");
    return s;
}

std::string RandomName() {
    std::random_device rd;
    std::uniform_int_distribution<uint64_t> d;
    char buf[17];
    // Sixteen hex digits and the terminator fill the buffer exactly.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(d(rd)));
    return buf;
}
}  // namespace

PlayerBus::PlayerBus(RedisClient& redis, std::string prefix, std::shared_ptr<spdlog::logger> log,
                     std::chrono::milliseconds presenceTtl)
    : redis_(redis),
      prefix_(std::move(prefix)),
      log_(std::move(log)),
      ttl_(presenceTtl),
      processId_(RandomName()),
      ownChannel_(prefix_ + "bus:" + processId_),
      allChannel_(prefix_ + "bus:all") {}

// Ends the subscription before the callbacks and channel names that Received uses are destroyed.
PlayerBus::~PlayerBus() { Stop(); }

void PlayerBus::Start(ToPlayerFn toPlayer, ToAllFn toAll) {
    // Both callbacks are set before subscribing, since a message may arrive as soon as the
    // subscription stands.
    toPlayer_ = std::move(toPlayer);
    toAll_ = std::move(toAll);
    redis_.Subscribe({ownChannel_, allChannel_},
                     [this](const std::string& channel, std::string message) { Received(channel, std::move(message)); });
}

void PlayerBus::Stop() { redis_.StopSubscriber(); }

void PlayerBus::Received(const std::string& channel, std::string message) {
    // Both forms are "name\nframe": the player on this process's channel, the sender on the other.
    auto nl = message.find('\n');
    // Only the first newline separates, so a frame may contain more: "p1\na\nb" gives the name p1
    // and the frame "a\nb".
    if (nl == std::string::npos) return;
    std::string name = message.substr(0, nl);
    std::string frame = message.substr(nl + 1);
    if (channel == ownChannel_) {
        if (toPlayer_) toPlayer_(name, std::move(frame));
    } else if (channel == allChannel_) {
        // Redis also delivers a broadcast to the process that sent it, which must skip its own.
        if (name != processId_ && toAll_) toAll_(std::move(frame));
    }
}

void PlayerBus::Arrived(const std::string& playerId) {
    // Overwrites the key of an earlier process: the latest connection owns the player.
    redis_.Command({"SET", PresenceKey(playerId), processId_, "PX", std::to_string(ttl_.count())});
}

void PlayerBus::Left(const std::string& playerId) { redis_.Eval(RedisScript::DeleteIfEquals(), {PresenceKey(playerId)}, {processId_}); }

void PlayerBus::Refresh(const std::vector<std::string>& playerIds) {
    // Redis serves nothing else while a script runs, so long lists are split: 1200 ids make calls
    // of 500, 500 and 200.
    constexpr size_t kChunk = 500;
    for (size_t start = 0; start < playerIds.size(); start += kChunk) {
        RedisClient::Argv keys;
        for (size_t i = start; i < std::min(playerIds.size(), start + kChunk); ++i) keys.push_back(PresenceKey(playerIds[i]));
        redis_.Eval(RefreshScript(), keys, {processId_, std::to_string(ttl_.count())});
    }
}

bool PlayerBus::SendToPlayer(const std::string& playerId, const std::string& frame) {
    auto r = redis_.Eval(SendScript(), {PresenceKey(playerId)}, {prefix_ + "bus:", playerId + "\n" + frame});
    return r.integer == 1;
}

void PlayerBus::SendToAll(const std::string& frame) { redis_.Command({"PUBLISH", allChannel_, processId_ + "\n" + frame}); }

bool PlayerBus::IsOnline(const std::string& playerId) {
    auto now = std::chrono::steady_clock::now();
    {
        // The lock is not held during the Redis call below, so a slow answer does not block other
        // threads; two may then ask about the same player, and the later write stays.
        std::lock_guard lock(onlineMutex_);
        auto it = online_.find(playerId);
        if (it != online_.end() && now - it->second.second < std::chrono::seconds(1)) return it->second.first;
    }
    bool online = redis_.Command({"EXISTS", PresenceKey(playerId)}).integer == 1;
    std::lock_guard lock(onlineMutex_);
    // Old entries are not removed one by one; emptying the whole map bounds its size and costs
    // only fresh lookups.
    if (online_.size() > 100000) online_.clear();
    online_[playerId] = {online, now};
    return online;
}

}  // namespace lakeside::server
