#pragma once
#include <string>

#include "server/NameRegistry.h"
#include "server/RedisClient.h"

namespace lakeside::server {

// The names in one Redis hash, lower-case name to player id, changed by one script each time.
class RedisNameRegistry : public NameRegistry {
public:
    RedisNameRegistry(RedisClient& redis, std::string prefix) : redis_(redis), key_(prefix + "names") {}
    bool Claim(const std::string& playerId, const std::string& lowerName, const std::string& lowerOld) override;

private:
    RedisClient& redis_;
    std::string key_;
};

}  // namespace lakeside::server
