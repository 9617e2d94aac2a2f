#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <spdlog/logger.h>

#include "platform/net/SocketIo.h"
#include "server/GameState.h"
#include "server/Peer.h"

namespace lakeside::server {

// Maps event names to handlers. Handlers are grouped by concern (accounts, daily records,
// rankings); the tournament groups register the same way.
class EventRouter {
public:
    using Handler = std::function<void(Peer&, const SocketIoEvent&)>;

    EventRouter(GameState& state, Delivery& delivery, std::shared_ptr<spdlog::logger> log);

    void On(const std::string& event, Handler handler) { handlers_[event] = std::move(handler); }
    // Never throws: a bad payload is logged and dropped.
    void Dispatch(Peer& peer, const SocketIoEvent& event);

    GameState& state() { return state_; }
    Delivery& delivery() { return delivery_; }
    spdlog::logger& log() { return *log_; }

    // The connection's own player, or nothing (logged) when the event may not act: before
    // login, or when its payload names another player.
    const std::string* ActingPlayer(Peer& peer, const std::string& event, const std::string& claimedId);

private:
    void RegisterAccountHandlers();
    void RegisterRecordHandlers();
    void RegisterRankingHandlers();
    void RegisterTournamentHandlers();

    GameState& state_;
    Delivery& delivery_;
    std::shared_ptr<spdlog::logger> log_;
    std::unordered_map<std::string, Handler> handlers_;
};

}  // namespace lakeside::server
