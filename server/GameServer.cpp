/*
 * Runs the game's network side: one io_context per thread carries the sessions, a maintenance
 * thread commits writes and polls bans and tournaments, and an optional cluster thread keeps a
 * lease and the players' presence on a bus. A connection is accepted, counted by address and
 * entered in sessions_, and Bind later ties a player id to it in players_. Frames for a player go
 * to a session here or else to the bus. Both maps are guarded by mutex_, which is released before
 * a session or the bus is called, while commitMutex_ guards the sessions whose answers wait for a
 * commit. UseCluster must come before Start, and Stop joins the threads before the last flush.
 */
#include "server/GameServer.h"

#include <algorithm>
#include <utility>

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include "online/protocol/ProtocolEvents.h"
#include "platform/net/SocketIo.h"
#include "server/PlayerBus.h"
#include "server/SafeText.h"
#include "server/ServerTls.h"
#include "server/ScheduleLease.h"
#include "server/Session.h"
#include "server/PrivateRoomEvents.h"
#include "server/TournamentEvents.h"

namespace lakeside::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// The router and both tournament runners get this object as their way to deliver frames, and
// register their events before Start opens the port.
GameServer::GameServer(ServerOptions options, GameState& state, std::shared_ptr<spdlog::logger> log)
    : options_(std::move(options)), state_(state), log_(std::move(log)), router_(state, *this, log_, options_.cloud, &metrics_) {
    tournaments_ = TournamentRunner::Create(options_, state_, *this, log_);
    TournamentEvents::Register(router_, *tournaments_);
    rooms_ = PrivateRooms::Create(options_, state_, *this, log_);
    PrivateRoomEvents::Register(router_, *rooms_);
    state_.SetNewAccountLimit(options_.newAccountsPerAddressPerMinute);
    // Wakes Maintain for a new write. Notifying under stopMutex_ keeps the wake from falling
    // between Maintain's test for pending writes and its sleep.
    state_.SetWriteListener([this] {
        std::lock_guard lock(stopMutex_);
        stopCv_.notify_all();
    });
}

// The write listener captures this, so it is taken off the state, which is held by reference and
// can outlive the server.
GameServer::~GameServer() {
    Stop();
    state_.SetWriteListener(nullptr);
}

// Must run before Start, which looks at both pointers to decide on the bus callbacks and the
// cluster thread. The objects are not owned here and have to live until Stop has used them.
void GameServer::UseCluster(PlayerBus* bus, ScheduleLease* lease) {
    bus_ = bus;
    lease_ = lease;
    // Until the lease is taken another process may be running the schedule.
    if (lease_) {
        tournaments_->SetScheduling(false);
        rooms_->SetScheduling(false);
    }
}

void GameServer::Start() {
    if (!options_.tlsCertificate.empty() || !options_.tlsKey.empty()) tls_ = ServerTls::Load(options_.tlsCertificate, options_.tlsKey);
    // hardware_concurrency may answer 0, hence the floor of one. With threads set to 0 on an
    // 8-core machine this usually gives 8 loops.
    int n = options_.threads > 0 ? options_.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < n; ++i) {
        // The hint of 1 matches the one thread that runs each loop.
        loops_.push_back(std::make_unique<asio::io_context>(1));
        pings_.push_back(std::make_unique<PingSchedule>(*loops_.back(), std::chrono::milliseconds(options_.pingIntervalMs),
                                                        std::chrono::milliseconds(options_.pingTimeoutMs)));
    }
    // One waiting list per loop, indexed by a session's loop number. Sized before the threads
    // start and not resized afterwards, so its size can be read without commitMutex_.
    awaitingCommit_.resize(loops_.size());
    acceptor_ = std::make_unique<tcp::acceptor>(*loops_[0]);
    boost::system::error_code ec;
    auto address = asio::ip::make_address(options_.address, ec);
    if (ec) throw std::runtime_error("bad listen address \"" + options_.address + "\": " + ec.message());
    tcp::endpoint ep(address, options_.port);
    acceptor_->open(ep.protocol(), ec);
    // Each step runs only while ec is clear, so the error thrown below is that of the first step
    // that failed.
    if (!ec) acceptor_->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec && options_.reusePort)
        acceptor_->set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true), ec);
    if (!ec) acceptor_->bind(ep, ec);
    if (!ec) acceptor_->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("cannot listen on " + options_.address + ":" + std::to_string(options_.port) + ": " + ec.message());
    // Read back from the socket because a configured port of 0 lets the system choose one.
    port_ = acceptor_->local_endpoint().port();
    // Set before Accept and the threads, since the accept handler and the loops of both background
    // threads give up when it is false.
    running_ = true;
    metrics_.StoreAnswered(ServerMetrics::StoreCall::Read);  // the state was just read from it
    // Frames from the bus go to the local senders, which do not publish, so a frame cannot travel
    // round between processes. Batch 0 is passed because no write of this thread stands behind
    // them.
    if (bus_)
        bus_->Start([this](const std::string& id, std::string frame) { SendHere(id, frame, 0); },
                    [this](std::string frame) { SendToAllHere(frame); });
    Accept();
    for (auto& loop : loops_)
        threads_.emplace_back([this, io = loop.get()] {
            // Without the guard run() would return at once on a loop that has no session yet, and
            // its thread would end.
            auto work = asio::make_work_guard(*io);
            for (;;) {
                try {
                    io->run();
                    return;
                } catch (const std::exception& e) {
                    // An exception from a handler leaves run(), and the loop around it enters
                    // again, so one failing handler does not end the thread for the loop's other
                    // sessions.
                    log_->error("network thread: {}", e.what());
                }
            }
        });
    maintenance_ = std::thread([this] { Maintain(); });
    // On a thread of its own: a Redis that stops answering must not hold up the commits.
    if (bus_ || lease_)
        cluster_ = std::thread([this] {
            while (running_) {
                auto now = std::chrono::steady_clock::now();
                ClusterTick(now);
                // Sleeps a second at most, less when the lease or the presence is due sooner.
                auto next = now + std::chrono::seconds(1);
                if (lease_) next = std::min(next, nextLease_);
                if (bus_) next = std::min(next, nextPresence_);
                std::unique_lock lock(stopMutex_);
                // The write listener notifies this condition too; the predicate sends the thread
                // back to sleep unless the server is stopping.
                stopCv_.wait_until(lock, next, [&] { return !running_; });
            }
        });
    log_->info("listening on {}:{}", options_.address, port_);
}

// Keeps one accept outstanding and starts the next from its handler. Sockets go round the loops in
// turn, 0, 1, 2, 0 with three of them, while the handler itself runs on the acceptor's loop. A
// refused connection uses up a turn as well.
void GameServer::Accept() {
    size_t index = nextLoop_++ % loops_.size();
    acceptor_->async_accept(*loops_[index], [this, index](boost::system::error_code ec, tcp::socket socket) {
        // Returning without another Accept is what ends the chain.
        if (!running_ || draining_) return;
        if (ec) {
            log_->warn("accept failed: {}", ec.message());
            // Running out of descriptors must not spin: try again shortly.
            auto t = std::make_shared<asio::steady_timer>(*loops_[0], std::chrono::milliseconds(50));
            // The handler holds the timer's own pointer, which keeps it alive until it fires.
            t->async_wait([this, t](boost::system::error_code) {
                if (running_) Accept();
            });
            return;
        }
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // Fails when the peer has already gone; the error code form then gives a default endpoint
        // instead of throwing.
        auto remote = socket.remote_endpoint(ignored);
        std::string address = remote.address().to_string();
        bool refused = false, warn = false;
        int unlogged = 0;
        {
            std::lock_guard lock(mutex_);
            // Counts open connections per address. With a limit of 2 the third finds n at 2 and is
            // refused without being counted, which is right because no Session exists to count it
            // down in ClosedHere.
            int& n = perAddress_[address];
            if (options_.maxConnectionsPerAddress > 0 && n >= options_.maxConnectionsPerAddress) refused = true;
            else ++n;
            // A connection flood must not become a log flood: one line a second.
            auto now = std::chrono::steady_clock::now();
            // If one refusal is logged and 40 more follow within the second, the next line logged
            // reports those 40.
            if (refused && now - lastRefusalLogged_ >= std::chrono::seconds(1)) {
                warn = true;
                unlogged = std::exchange(refusalsNotLogged_, 0);
                lastRefusalLogged_ = now;
            } else if (refused) {
                ++refusalsNotLogged_;
            }
        }
        if (refused) {
            metrics_.Refused(ServerMetrics::Refusal::ConnectionLimit);
            if (warn)
                log_->warn("{}: refused a connection: {} already open from this address{}", address,
                           options_.maxConnectionsPerAddress,
                           unlogged ? " (" + std::to_string(unlogged) + " more refusals not logged)" : std::string());
            socket.close(ignored);
        } else {
            // The port is appended after a colon, and ClosedHere cuts it off again to find the
            // perAddress_ entry, so the two must agree on this form.
            auto s = std::make_shared<Session>(std::move(socket), *this, index, address + ":" + std::to_string(remote.port()));
            bool lateForDrain;
            {
                // Drain sets draining_ before it takes mutex_ to list the sessions, so a session
                // is either in that list or sees the flag here. It can be both, and is then told
                // twice.
                std::lock_guard lock(mutex_);
                sessions_[s.get()] = s;
                // A drain that began meanwhile may have listed the sessions without this one.
                lateForDrain = draining_;
            }
            ++connections_;
            metrics_.Accepted();
            s->Run();
            if (lateForDrain) s->GoAway();
        }
        Accept();
    });
}

// A later login for the same id replaces the earlier session in players_, while the earlier one
// stays in sessions_ until it closes.
void GameServer::Bind(const std::string& playerId, const std::shared_ptr<Session>& s) {
    {
        std::lock_guard lock(mutex_);
        players_[playerId] = s;
    }
    if (bus_) try {
            bus_->Arrived(playerId);
        } catch (const std::exception& e) {
            log_->warn("cannot mark player '{}' as here: {}", SafeText::Escape(playerId), e.what());
        }
}

// Tells the bus that the player left only when ClosedHere removed the id, so the end of a replaced
// session does not mark a player as gone who is connected again.
void GameServer::Closed(Session* s, const std::string& playerId, const std::string& address) {
    if (ClosedHere(s, playerId, address) && bus_) try {
            bus_->Left(playerId);
        } catch (const std::exception& e) {
            log_->warn("cannot mark player '{}' as gone: {}", SafeText::Escape(playerId), e.what());
        }
}

bool GameServer::ClosedHere(Session* s, const std::string& playerId, const std::string& address) {
    std::lock_guard lock(mutex_);
    // A second call for the same session finds nothing to erase and stops here, so the counters go
    // down once per session.
    if (sessions_.erase(s) == 0) return false;
    --connections_;
    if (draining_ && sessions_.empty()) drained_.notify_all();
    // Cuts at the last colon because IPv6 addresses contain colons: "::1:51234" gives "::1".
    std::string host = address.substr(0, address.rfind(':'));
    // Entries are removed at zero so the map does not keep every address that once connected.
    if (auto it = perAddress_.find(host); it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
    if (!playerId.empty()) {
        auto it = players_.find(playerId);
        if (it != players_.end()) {
            auto live = it->second.lock();
            // Erases the id if its session has expired or is this one; a newer live session keeps
            // its entry.
            if (!live || live.get() == s) {
                players_.erase(it);
                return true;
            }
        }
    }
    return false;
}

void GameServer::SendToPlayer(const std::string& playerId, std::string frame) {
    // A notice about this thread's write waits for that write's commit, like the writer's answer.
    if (SendHere(playerId, frame, GameState::PeekThreadWrite()) || !bus_) return;
    try {
        bus_->SendToPlayer(playerId, frame);
    } catch (const std::exception& e) {
        log_->warn("cannot reach player '{}' on another process: {}", SafeText::Escape(playerId), e.what());
    }
}

// Moves from frame only when a session is found. On false the text is untouched, and SendToPlayer
// relies on that to hand it to the bus.
bool GameServer::SendHere(const std::string& playerId, std::string& frame, uint64_t batch) {
    std::shared_ptr<Session> s;
    {
        std::lock_guard lock(mutex_);
        auto it = players_.find(playerId);
        if (it != players_.end()) s = it->second.lock();
    }
    if (!s) return false;
    s->SendAfter(std::move(frame), batch);
    return true;
}

// Calls back at once if the batch is already committed, else parks the session for WakeCommitted.
// With 6 batches committed, batch 6 goes straight on and batch 7 waits.
void GameServer::WaitForCommit(const std::shared_ptr<Session>& s, uint64_t batch) {
    {
        std::lock_guard lock(commitMutex_);
        // Checked under the lock the committer takes after it counts a batch, so no wake is missed.
        if (state_.committedBatch() < batch) {
            awaitingCommit_[s->loop()].push_back(s);
            return;
        }
    }
    s->Committed();
}

void GameServer::AddQueued(int64_t delta) {
    // fetch_add returns the old value, so delta is added again to get the new total. A shrinking
    // total never causes a drop, and a limit of 0 turns the check off.
    int64_t total = queuedTotal_.fetch_add(delta, std::memory_order_relaxed) + delta;
    if (delta <= 0 || options_.maxTotalQueuedBytes == 0 || total <= static_cast<int64_t>(options_.maxTotalQueuedBytes))
        return;
    if (shedding_.exchange(true)) return;  // one at a time: each drop frees its buffers first
    // The newest peer that is behind on its reading goes first: the players who have been
    // here longest keep their connections.
    std::shared_ptr<Session> newest;
    {
        std::lock_guard lock(mutex_);
        for (auto& [p, w] : sessions_) {
            auto s = w.lock();
            // Of serials 4, 7 and 9 where 9 has little queued, 7 is chosen: sessions below
            // slowReaderBytes do not count, however new.
            if (s && s->queuedBytes() >= options_.slowReaderBytes && (!newest || s->serial() > newest->serial()))
                newest = std::move(s);
        }
    }
    if (!newest) {
        // Nobody qualified, so the flag is cleared to let a later growth search again.
        shedding_ = false;
        return;
    }
    log_->warn("buffered output of all connections passed {} bytes; dropping the newest slow reader {}",
               options_.maxTotalQueuedBytes, newest->address());
    newest->Shed();
}

void GameServer::BanPlayerNow(const std::string& playerId) {
    std::shared_ptr<Session> s;
    {
        std::lock_guard lock(mutex_);
        auto it = players_.find(playerId);
        if (it != players_.end()) s = it->second.lock();
    }
    if (s) s->Ban();
}

// Swaps the lists out under the lock and posts afterwards, so WaitForCommit is held up only
// briefly. Each session is then called on its own loop, and one that has died meanwhile is
// skipped.
void GameServer::WakeCommitted() {
    std::vector<std::vector<std::weak_ptr<Session>>> waiting(awaitingCommit_.size());
    {
        std::lock_guard lock(commitMutex_);
        for (size_t i = 0; i < waiting.size(); ++i) waiting[i].swap(awaitingCommit_[i]);
    }
    // One wake per loop, not one handler per session: a batch holds hundreds of them.
    for (size_t i = 0; i < waiting.size(); ++i) {
        if (waiting[i].empty()) continue;
        asio::post(*loops_[i], [sessions = std::move(waiting[i])] {
            for (auto& w : sessions)
                if (auto s = w.lock()) s->CommittedHere();
        });
    }
}

void GameServer::SendToAll(const std::string& frame) {
    SendToAllHere(frame);
    if (bus_) try {
            bus_->SendToAll(frame);
        } catch (const std::exception& e) {
            log_->warn("cannot reach the other processes: {}", e.what());
        }
}

// Reaches bound players only; a connection without a player id gets nothing. The strong pointers
// keep the sessions alive while frames go out without mutex_.
void GameServer::SendToAllHere(const std::string& frame) {
    std::vector<std::shared_ptr<Session>> online;
    {
        std::lock_guard lock(mutex_);
        online.reserve(players_.size());
        for (auto& [id, w] : players_)
            if (auto s = w.lock()) online.push_back(std::move(s));
    }
    for (auto& s : online) s->Send(frame);
}

bool GameServer::IsHere(const std::string& playerId) {
    std::lock_guard lock(mutex_);
    auto it = players_.find(playerId);
    return it != players_.end() && !it->second.expired();
}

// Asks the bus only when the player is not here. A bus failure counts as offline.
bool GameServer::IsOnline(const std::string& playerId) {
    if (IsHere(playerId)) return true;
    if (!bus_) return false;
    try {
        return bus_->IsOnline(playerId);
    } catch (const std::exception&) {
        return false;
    }
}

void GameServer::ClusterTick(std::chrono::steady_clock::time_point now) {
    if (lease_ && now >= nextLease_) {
        // The result switches both schedulers on or off each time, so a process that loses the
        // lease stops scheduling at its next tick.
        bool held = lease_->Tick();
        tournaments_->SetScheduling(held);
        rooms_->SetScheduling(held);
        if (held) try {
                state_.EndRecordsRoundIfDue();
            } catch (const std::exception& e) {
                log_->error("ending the daily round failed: {}", e.what());
            }
        nextLease_ = now + lease_->renewEvery();
    }
    if (bus_ && now >= nextPresence_) {
        std::vector<std::string> here;
        {
            std::lock_guard lock(mutex_);
            here.reserve(players_.size());
            for (auto& [id, w] : players_) here.push_back(id);
        }
        try {
            // Works on a copy of the ids, so a slow bus does not block logins and sends that need
            // mutex_.
            bus_->Refresh(here);
        } catch (const std::exception& e) {
            log_->warn("cannot refresh the players' presence: {}", e.what());
        }
        // A third of the lifetime leaves room for a failed refresh: at 30 s the next attempt comes
        // after 10 s.
        nextPresence_ = now + bus_->presenceTtl() / 3;
    }
}

void GameServer::Maintain() {
    // Group commit: whatever was written while the last batch was on its way to the file goes
    // in the next one, at once; the answers that wait for it leave when it is committed.
    auto nextBans = std::chrono::steady_clock::now();
    auto retryAt = nextBans;
    auto nextTournament = nextBans;
    // The three timers start as due, so the first pass polls bans and ticks the tournaments at
    // once.
    while (running_) {
        auto now = std::chrono::steady_clock::now();
        if (state_.HasPendingWrites() && now >= retryAt) {
            try {
                state_.Flush();
                metrics_.commitTime().Add(std::chrono::steady_clock::now() - now);
                metrics_.StoreAnswered(ServerMetrics::StoreCall::Commit);
            } catch (const std::exception& e) {
                metrics_.StoreFailed(ServerMetrics::StoreCall::Commit);
                log_->error("saving players failed: {}", e.what());
                retryAt = now + std::chrono::milliseconds(options_.flushRetryMs);  // a full disk must not spin
            }
            // Reached after a failed Flush too, so a wake by itself does not prove that the batch
            // was committed.
            WakeCommitted();
        }
        if (now >= nextBans) {
            try {
                // Bans written by the admin tool reach players already online.
                auto banned = state_.RefreshBans();
                metrics_.StoreAnswered(ServerMetrics::StoreCall::Read);
                for (auto& id : banned) {
                    log_->info("player '{}' banned", SafeText::Escape(id));
                    BanPlayerNow(id);
                }
            } catch (const std::exception& e) {
                metrics_.StoreFailed(ServerMetrics::StoreCall::Read);
                log_->error("reading bans failed: {}", e.what());
            }
            // Moved on after a failure as well, so a broken store is asked again at the normal
            // pace.
            nextBans = now + std::chrono::milliseconds(options_.banPollMs);
        }
        if (now >= nextTournament) {
            try {
                tournaments_->Tick();
            } catch (const std::exception& e) {
                log_->error("running the tournaments failed: {}", e.what());
            }
            // Has its own try so that a failure in the tournaments does not skip the private ones.
            try {
                rooms_->Tick();
            } catch (const std::exception& e) {
                log_->error("running the private tournaments failed: {}", e.what());
            }
            nextTournament = now + std::chrono::milliseconds(options_.tournamentTickMs);
        }
        std::unique_lock lock(stopMutex_);
        // Pending writes wake the thread at retryAt, or at once if that has passed. After a failed
        // flush the predicate stays false until retryAt, so further write notices do not cut the
        // pause short.
        auto wakeAt = state_.HasPendingWrites() ? std::max(retryAt, now) : nextBans;
        stopCv_.wait_until(lock, std::min({wakeAt, nextBans, nextTournament}),
                           [&] { return !running_ || (state_.HasPendingWrites() && std::chrono::steady_clock::now() >= retryAt); });
    }
}

bool GameServer::StoreHealthy() const {
    // The ban poll reaches the store every banPollMs even when nobody writes.
    auto maxAge = std::max<std::chrono::steady_clock::duration>(std::chrono::milliseconds(3 * options_.banPollMs), std::chrono::seconds(5));
    return metrics_.StoreHealthy(maxAge);
}

// Health is answered without taking mutex_. The metrics report connections and bound players
// separately, as a connection may not have logged in.
HttpEndpoints::Reply GameServer::Answer(HttpEndpoints::Endpoint endpoint) {
    bool healthy = StoreHealthy();
    if (endpoint == HttpEndpoints::Endpoint::Health) return HttpEndpoints::Health(healthy);
    size_t online;
    {
        std::lock_guard lock(mutex_);
        online = players_.size();
    }
    return HttpEndpoints::Metrics(metrics_.Text(connections_.load(), online, healthy));
}

// Returns how many sessions were told to go, not how many went. A repeated call, or one while the
// server is not running, returns 0. Sessions still open at the limit are left for Stop to close.
size_t GameServer::Drain(std::chrono::milliseconds limit) {
    if (!running_ || draining_.exchange(true)) return 0;
    // The acceptor belongs to the first loop; closing it there stops the accepting at once.
    asio::post(*loops_[0], [this] {
        boost::system::error_code ignored;
        acceptor_->close(ignored);
    });
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(mutex_);
        for (auto& [p, w] : sessions_)
            if (auto s = w.lock()) open.push_back(std::move(s));
    }
    for (auto& s : open) s->GoAway();
    size_t told = open.size();
    // Drops the strong pointers so that the wait does not keep closing sessions alive.
    open.clear();
    std::unique_lock lock(mutex_);
    // The wait releases mutex_, which ClosedHere needs to erase sessions; it notifies when the
    // last one is gone.
    if (!drained_.wait_for(lock, limit, [this] { return sessions_.empty(); }))
        log_->warn("{} connections had not closed after {} ms; closing them", sessions_.size(), limit.count());
    return told;
}

// Does nothing if the server is not running, so the destructor may follow an explicit call. Must
// not be called from one of the server's own threads, because it joins them.
void GameServer::Stop() {
    if (!running_.exchange(false)) return;
    {
        std::lock_guard lock(stopMutex_);
        stopCv_.notify_all();
    }
    // With the threads gone nothing else touches the sessions, so they close here directly.
    for (auto& loop : loops_) loop->stop();
    for (auto& t : threads_) t.join();
    threads_.clear();
    boost::system::error_code ignored;
    if (acceptor_) acceptor_->close(ignored);
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(mutex_);
        for (auto& [p, w] : sessions_)
            if (auto s = w.lock()) open.push_back(s);
    }
    for (auto& s : open) s->Close("server stopping");
    open.clear();
    if (maintenance_.joinable()) maintenance_.join();
    // Joined before the lease is released, or a late ClusterTick could take it again.
    if (cluster_.joinable()) cluster_.join();
    // The standby need not wait for the lease to run out.
    if (lease_) lease_->Release();
    if (bus_) bus_->Stop();
    try {
        // Comes after the sessions are closed and the threads joined, so that writes made while
        // closing are saved too.
        state_.Flush();
    } catch (const std::exception& e) {
        log_->error("saving players failed: {}", e.what());
    }
    WakeCommitted();
    log_->debug("stopped");
}

}  // namespace lakeside::server
