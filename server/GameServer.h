#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <spdlog/logger.h>

#include "server/EventRouter.h"
#include "server/GameState.h"
#include "server/HttpEndpoints.h"
#include "server/ServerMetrics.h"
#include "server/PingSchedule.h"
#include "server/ServerOptions.h"
#include "server/PrivateRooms.h"
#include "server/TournamentRunner.h"

namespace lakeside::server {

class Session;
class PlayerBus;
class ScheduleLease;

// Accepts WebSocket connections on a thread pool and hands their events to the router.
class GameServer : public Delivery {
public:
    GameServer(ServerOptions options, GameState& state, std::shared_ptr<spdlog::logger> log);
    ~GameServer() override;

    // One of several processes: players elsewhere are reached through the bus, and the
    // tournaments and the daily rounds run here only while the lease is held. Before Start.
    void UseCluster(PlayerBus* bus, ScheduleLease* lease);
    // Binds and starts the threads; throws std::runtime_error when the address, the TLS
    // certificate or its key is unusable.
    void Start();
    // The graceful part of a stop: takes no more connections, lets what is in flight finish
    // (answers wait for their commit as always), sends every game a close frame and waits up
    // to `limit` for them to go. Returns how many games were told. Stop() follows.
    size_t Drain(std::chrono::milliseconds limit);
    void Stop();
    uint16_t port() const { return port_; }
    size_t connectionCount() const { return connections_.load(); }

    void SendToPlayer(const std::string& playerId, std::string frame) override;
    void SendToAll(const std::string& frame) override;
    bool IsOnline(const std::string& playerId) override;
    bool IsHere(const std::string& playerId) override;
    TournamentRunner& tournaments() { return *tournaments_; }
    PrivateRooms& rooms() { return *rooms_; }

    // Used by sessions.
    const ServerOptions& options() const { return options_; }
    boost::asio::ssl::context* tls() { return tls_.get(); }
    ServerMetrics& metrics() { return metrics_; }
    // The health check and the metrics, answered on the game port.
    HttpEndpoints::Reply Answer(HttpEndpoints::Endpoint endpoint);
    bool StoreHealthy() const;
    EventRouter& router() { return router_; }
    GameState& state() { return state_; }
    spdlog::logger& log() { return *log_; }
    void Bind(const std::string& playerId, const std::shared_ptr<Session>& s);
    void Closed(Session* s, const std::string& playerId, const std::string& address);
    // The session's output waits for batch `batch`; it is woken once that batch is committed.
    void WaitForCommit(const std::shared_ptr<Session>& s, uint64_t batch);
    PingSchedule& pings(size_t loop) { return *pings_[loop]; }
    // Output buffered across all connections; past the cap the newest slow reader is dropped.
    void AddQueued(int64_t delta);
    void ShedDone() { shedding_ = false; }
    size_t queuedTotal() const { return static_cast<size_t>(std::max<int64_t>(0, queuedTotal_.load())); }
    uint64_t NextSerial() { return ++serials_; }
    // Tells the player's open connection it is banned and closes it.
    void BanPlayerNow(const std::string& playerId);

private:
    void Accept();
    void Maintain();
    void WakeCommitted();
    // True when the session was the player's connection here.
    bool ClosedHere(Session* s, const std::string& playerId, const std::string& address);
    // The players of this process only.
    bool SendHere(const std::string& playerId, std::string& frame, uint64_t batch);
    void SendToAllHere(const std::string& frame);
    void ClusterTick(std::chrono::steady_clock::time_point now);

    ServerOptions options_;
    GameState& state_;
    std::shared_ptr<spdlog::logger> log_;
    ServerMetrics metrics_;  // before the router, which keeps counters of it
    EventRouter router_;
    std::unique_ptr<TournamentRunner> tournaments_;
    std::unique_ptr<PrivateRooms> rooms_;
    // One event loop per thread, each connection on one of them: no strands, and no
    // thread wakes another for a connection that is not its own.
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::vector<std::unique_ptr<PingSchedule>> pings_;  // one per loop, gone before the loops
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::unique_ptr<boost::asio::ssl::context> tls_;  // with --tls-cert: every connection is TLS
    std::vector<std::thread> threads_;
    size_t nextLoop_ = 0;
    std::thread maintenance_;
    std::thread cluster_;  // the lease and the players' presence
    std::atomic<bool> running_{false};
    std::atomic<bool> draining_{false};
    std::condition_variable drained_;  // with mutex_: the last session of a drain has closed
    std::mutex stopMutex_;
    std::condition_variable stopCv_;  // also woken by the first write of a batch

    std::atomic<int64_t> queuedTotal_{0};
    std::atomic<bool> shedding_{false};
    std::atomic<uint64_t> serials_{0};

    std::mutex commitMutex_;
    // By loop: a commit wakes each loop once for all its sessions that waited for it.
    std::vector<std::vector<std::weak_ptr<Session>>> awaitingCommit_;
    uint16_t port_ = 0;
    std::atomic<size_t> connections_{0};

    std::mutex mutex_;  // guards the two maps below
    std::unordered_map<std::string, std::weak_ptr<Session>> players_;
    std::map<std::string, int> perAddress_;
    std::chrono::steady_clock::time_point lastRefusalLogged_{};
    int refusalsNotLogged_ = 0;
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions_;

    PlayerBus* bus_ = nullptr;
    ScheduleLease* lease_ = nullptr;
    std::chrono::steady_clock::time_point nextLease_{}, nextPresence_{};
};

}  // namespace lakeside::server
