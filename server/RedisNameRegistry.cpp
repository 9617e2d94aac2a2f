#include "server/RedisNameRegistry.h"

namespace lakeside::server {

namespace {
// KEYS[1] the names; ARGV[1] the player, ARGV[2] the name wanted, ARGV[3] the name held.
const RedisScript& ClaimScript() {
    static const RedisScript s(R"(
local holder = redis.call('HGET', KEYS[1], ARGV[2])
if holder and holder ~= ARGV[1] then return 0 end
redis.call('HSET', KEYS[1], ARGV[2], ARGV[1])
if ARGV[3] ~= ARGV[2] and redis.call('HGET', KEYS[1], ARGV[3]) == ARGV[1] then redis.call('HDEL', KEYS[1], ARGV[3]) end
return 1
)");
    return s;
}
}  // namespace

bool RedisNameRegistry::Claim(const std::string& playerId, const std::string& lowerName, const std::string& lowerOld) {
    return redis_.Eval(ClaimScript(), {key_}, {playerId, lowerName, lowerOld}).integer == 1;
}

}  // namespace lakeside::server
