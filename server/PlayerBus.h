#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <spdlog/logger.h>

#include "server/RedisClient.h"

namespace lakeside::server {

// Carries frames to players connected to other processes. Each process has a channel of its
// own and every player a presence key naming the process the player is connected to, which
// expires unless that process keeps refreshing it; a frame for a player elsewhere is
// published to that process's channel. News for everyone goes on one broadcast channel.
class PlayerBus {
public:
    using ToPlayerFn = std::function<void(const std::string& playerId, std::string frame)>;
    using ToAllFn = std::function<void(std::string frame)>;

    PlayerBus(RedisClient& redis, std::string prefix, std::shared_ptr<spdlog::logger> log,
              std::chrono::milliseconds presenceTtl = std::chrono::seconds(30));
    ~PlayerBus();

    // A random name, new with each process.
    const std::string& processId() const { return processId_; }
    std::chrono::milliseconds presenceTtl() const { return ttl_; }
    // Delivers what other processes send here to the players connected here.
    void Start(ToPlayerFn toPlayer, ToAllFn toAll);
    void Stop();

    void Arrived(const std::string& playerId);
    // Leaves the key alone when the player has meanwhile connected to another process.
    void Left(const std::string& playerId);
    // Keeps the players connected here marked as here.
    void Refresh(const std::vector<std::string>& playerIds);

    // False when the player is connected nowhere.
    bool SendToPlayer(const std::string& playerId, const std::string& frame);
    // To the players of every other process.
    void SendToAll(const std::string& frame);
    // Kept a second: the standings of a tournament ask about every seat at each poll.
    bool IsOnline(const std::string& playerId);

private:
    std::string PresenceKey(const std::string& playerId) const { return prefix_ + "presence:" + playerId; }
    void Received(const std::string& channel, std::string message);

    RedisClient& redis_;
    std::string prefix_;
    std::shared_ptr<spdlog::logger> log_;
    std::chrono::milliseconds ttl_;
    std::string processId_;
    std::string ownChannel_, allChannel_;
    ToPlayerFn toPlayer_;
    ToAllFn toAll_;
    std::mutex onlineMutex_;
    std::unordered_map<std::string, std::pair<bool, std::chrono::steady_clock::time_point>> online_;
};

}  // namespace lakeside::server
