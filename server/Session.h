#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/Peer.h"
#include "server/PingSchedule.h"
#include "server/ServerMetrics.h"
#include "server/ServerStream.h"
#include "server/WsFrames.h"

namespace lakeside::server {

class GameServer;

// One game connected over Engine.IO / Socket.IO. All its work runs on the event loop of
// the thread it was accepted on. Beast reads the HTTP upgrade (over TLS when the server has a
// certificate) and the session answers it; after that it speaks the WebSocket framing itself,
// so every frame is handled where it was read and everything queued while a write is on its
// way leaves together in the next one. The same port answers the health and metrics requests.
class Session : public Peer, public PingSchedule::Client, public std::enable_shared_from_this<Session> {
public:
    // loop: the server's event loop the socket belongs to.
    Session(boost::asio::ip::tcp::socket socket, GameServer& server, size_t loop, std::string address);
    ~Session() override;

    void Run();
    // notable: the server drops the peer (hostile, slow, banned), which is logged at info.
    void Close(const std::string& why, bool notable = false);
    // Tells the player it is banned, then closes; what it sends meanwhile is ignored. Any thread.
    void Ban();
    // Dropped to bring the server's buffered output under its cap. Any thread.
    void Shed();
    // The server is stopping: what is queued still goes (after its commit), then a close frame;
    // nothing more the peer sends is acted on. The connection ends when the peer answers the
    // close, or when the server gives up waiting. Any thread.
    void GoAway();
    size_t queuedBytes() const { return queuedBytes_.load(std::memory_order_relaxed); }
    uint64_t serial() const { return serial_; }
    bool TakeWarning() override;

    const std::string& playerId() const override { return playerId_; }
    void BindPlayer(const std::string& id) override;
    void Send(std::string frame) override;  // from any thread
    // Sends once batch `batch` of the state's writes is committed (0: at once); from any thread.
    void SendAfter(std::string frame, uint64_t batch);
    // The batch this session waited for may be committed; from any thread.
    void Committed();
    // The same, on the session's own loop.
    void CommittedHere();
    size_t loop() const { return loop_; }
    const std::string& address() const override { return address_; }

private:
    void OnRequest(boost::beast::error_code ec);
    void Reject(boost::beast::http::status status, int code, const std::string& message);
    // Sends one HTTP answer and closes.
    void Respond(boost::beast::http::response<boost::beast::http::string_body> response, const char* why);
    void OnAccept(boost::beast::error_code ec);
    void Read();
    void WaitReadable();
    void ReadSome();
    void ReadSecure();
    void HandleInput(char* data, size_t end, size_t& pos);
    void Handle(std::string_view frame);
    void HandleMessage(std::string_view data);
    bool HandleEventFast(std::string_view data);
    void Queue(std::string_view frame, unsigned opcode = 0x1);
    void Write();
    void Dispatch(const auto& event);
    void PingPhase(bool sendPing);
    void PingDue(uint32_t ticket) override;
    bool TakeToken();
    void Farewell();
    void Malformed(const std::string& what, ServerMetrics::Refusal counted = ServerMetrics::Refusal::Malformed);

    ServerStream stream_;
    boost::asio::any_io_executor executor_;
    GameServer& server_;
    std::string address_;
    std::string playerId_;
    boost::beast::flat_buffer buffer_;  // the HTTP request
    boost::beast::http::request_parser<boost::beast::http::empty_body> parser_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> reply_;  // until written
    // Only the start of a frame that has not fully arrived: what arrives whole on a plain
    // connection is read into the loop's own buffer and handled there, so an idle connection
    // holds no read buffer. A TLS connection reads into this one.
    std::vector<char> in_;  // [inPos_, inEnd_) not yet handled
    size_t inPos_ = 0, inEnd_ = 0;
    WsFrameReader frames_;
    std::string out_;      // frames waiting for the next write; no room kept once all is sent
    std::string sending_;  // the write in flight; untouched until it completes
    std::atomic<size_t> queuedBytes_{0};  // read by the server when it sheds slow readers
    uint64_t serial_ = 0;                 // order of acceptance: newer peers are shed first
    bool banned_ = false;
    bool closeWhenSent_ = false;
    bool leaving_ = false;  // the server is stopping: told the peer, waiting for its close
    bool tlsGoodbye_ = false;  // the peer closed; the TLS goodbye is under way
    bool writing_ = false;
    bool dispatching_ = false;      // a handler runs: what it queues waits for its writes' batch
    uint64_t holdUntil_ = 0;        // output waits until this batch is committed
    bool awaitingCommit_ = false;
    bool closed_ = false;
    bool open_ = false;
    bool socketConnected_ = false;
    bool awaitingPong_ = false;
    size_t loop_;
    PingSchedule& pings_;
    uint32_t pingTicket_ = 0;     // of the heartbeat wait that counts; older ones are ignored
    bool pingWaitIsTimeout_ = false;
    double tokens_ = 0;
    std::chrono::steady_clock::time_point lastRefill_;
    int malformed_ = 0;
    std::chrono::steady_clock::time_point lastWarn_{};
    int suppressed_ = 0;
    boost::asio::steady_timer timer_;  // the handshake's time limit, then the TLS goodbye's
};

}  // namespace lakeside::server
