#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <spdlog/logger.h>

#include "platform/net/SocketIo.h"
#include "server/CloudSlotRules.h"
#include "server/GameState.h"
#include "server/Peer.h"
#include "server/ServerMetrics.h"

namespace lakeside::server {

// An event as the handlers see it: views into the received frame, valid during the call.
struct RoutedEvent {
    std::string_view name;
    std::string_view firstArg;  // the first argument's raw JSON; empty when there is none

    // The first argument, a string as its bare characters and any other value as its JSON text.
    std::string FirstArgText() const { return firstArg.empty() ? std::string() : SocketIo::ArgumentText(firstArg); }
};

// Maps event names to handlers. Handlers are grouped by concern (accounts, daily records,
// rankings); the tournament and private-tournament groups register the same way.
class EventRouter {
public:
    using Handler = std::function<void(Peer&, const RoutedEvent&)>;

    // metrics: where handled events and refused logins are counted (none: not counted).
    EventRouter(GameState& state, Delivery& delivery, std::shared_ptr<spdlog::logger> log, CloudLimits cloud = {},
                ServerMetrics* metrics = nullptr);

    void On(const std::string& event, Handler handler);
    // Never throw: a bad payload is logged and dropped.
    void Dispatch(Peer& peer, const SocketIoEvent& event);
    void Dispatch(Peer& peer, const RoutedEvent& event);

    GameState& state() { return state_; }
    Delivery& delivery() { return delivery_; }
    spdlog::logger& log() { return *log_; }

    // The connection's own player, or nothing (logged) when the event may not act: before
    // login, after a ban, or when its payload names another player.
    const std::string* ActingPlayer(Peer& peer, std::string_view event, const std::string& claimedId);

    // A warning about one connection, within that connection's warning rate.
    template <class... A>
    void Warn(Peer& peer, spdlog::format_string_t<A...> format, A&&... args) {
        if (peer.TakeWarning()) log_->warn(format, std::forward<A>(args)...);
    }

private:
    void RegisterAccountHandlers();
    void RegisterRecordHandlers();
    void RegisterRankingHandlers();
    void RegisterCloudHandlers();

    // Failures shared by all connections are logged once a second: Take() gives how many
    // happened since the last line (this one included) when one may be logged now, else 0.
    struct OncePerSecond {
        std::mutex mutex;
        std::chrono::steady_clock::time_point last{};
        int count = 0;
        int Take() {
            std::lock_guard lock(mutex);
            ++count;
            auto now = std::chrono::steady_clock::now();
            if (now - last < std::chrono::seconds(1)) return 0;
            last = now;
            return std::exchange(count, 0);
        }
    };

    GameState& state_;
    Delivery& delivery_;
    std::shared_ptr<spdlog::logger> log_;
    CloudLimits cloud_;
    ServerMetrics* metrics_;
    struct Route {
        Handler handler;
        uint16_t counter = ServerMetrics::kUnknownEvent;  // the event's counter, made at registration
    };
    OncePerSecond redisErrors_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Route, NameHash, std::equal_to<>> handlers_;
};

}  // namespace lakeside::server
