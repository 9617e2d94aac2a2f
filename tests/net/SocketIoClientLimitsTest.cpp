// The game's client against a hostile server: a flood of events, and a server that drops
// every connection right after accepting it.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <spdlog/sinks/ostream_sink.h>

#include "platform/net/SocketIoClient.h"

using namespace lakeside;
namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;

namespace {

// Accepts connections on 127.0.0.1 one after another and plays a script on each.
class FakeServer {
public:
    using Script = std::function<void(websocket::stream<asio::ip::tcp::socket>&)>;
    // Port 0 lets the system pick a free port, which url() reads back. The thread starts in the
    // body, after every member it uses has been built, and serves one connection at a time.
    explicit FakeServer(Script script) : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}), script_(std::move(script)) {
        thread_ = std::thread([this] {
            while (!stop_) {
                asio::ip::tcp::socket s(io_);
                boost::system::error_code ec;
                acceptor_.accept(s, ec);
                // stop_ is read again after accept, because the connection that ends the wait may
                // be the destructor's own.
                if (ec || stop_) return;
                // Counted before the WebSocket handshake, so a connection that fails later still
                // counts as an attempt.
                ++accepted;
                try {
                    websocket::stream<asio::ip::tcp::socket> ws(std::move(s));
                    ws.accept();
                    ws.text(true);
                    // The order is fixed by the protocol: the Engine.IO open packet, the client's
                    // namespace request "40", then its confirmation. After that the script may
                    // send events.
                    ws.write(asio::buffer(std::string(R"(0{"sid":"x","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})")));
                    boost::beast::flat_buffer b;
                    ws.read(b);  // the client's "40"
                    ws.write(asio::buffer(std::string(R"(40{"sid":"y"})")));
                    script_(ws);
                } catch (const std::exception&) {
                }
            }
        });
    }
    // stop_ is set first, then a throwaway connection wakes the blocking accept, then the thread
    // is joined. A script still waiting in read holds up the join until its client leaves, so
    // tests declare the client after the server and it is destroyed first.
    ~FakeServer() {
        stop_ = true;
        boost::system::error_code ec;
        asio::ip::tcp::socket poke(io_);
        poke.connect(acceptor_.local_endpoint(), ec);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }
    std::atomic<int> accepted{0};

private:
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    Script script_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The sink keeps a reference to the stream, so the stream has to outlive the logger and the client
// that uses it.
std::shared_ptr<spdlog::logger> Capture(std::ostringstream& out) {
    return std::make_shared<spdlog::logger>("client", std::make_shared<spdlog::sinks::ostream_sink_mt>(out));
}

}  // namespace

TEST(SocketIoClientLimits, AFloodOfEventsIsCutAtTheQueueBoundWithOneWarning) {
    FakeServer server([](auto& ws) {
        for (int i = 0; i < 5000; ++i) ws.write(asio::buffer("42[\"USER_CATCH_FISH\",{\"n\":" + std::to_string(i) + "}]"));
        boost::beast::flat_buffer b;
        ws.read(b);  // until the client goes
    });
    std::ostringstream log;
    SocketIoClient::Options o;
    o.url = server.url();
    o.reconnect = false;
    // Of the 5000 events, numbers 0 to 99 fill the queue and the later ones are dropped.
    o.maxQueuedEvents = 100;
    o.logger = Capture(log);
    SocketIoClient c(o);
    ASSERT_TRUE(c.Connect());
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the game is busy: nobody polls
    auto events = c.Poll();
    EXPECT_EQ(events.size(), 100u);
    EXPECT_EQ(events.front().text, "{\"n\":0}");  // the oldest are kept
    std::string text = log.str();
    size_t warnings = 0;
    // Counts every occurrence in the log by searching on from one place past the last hit. One
    // warning per dropped event would give thousands.
    for (size_t at = text.find("dropping events"); at != std::string::npos; at = text.find("dropping events", at + 1)) ++warnings;
    EXPECT_EQ(warnings, 1u) << text;
    c.Close();
}

TEST(SocketIoClientLimits, TheBackOffStartsAgainOnlyAfterAConnectionLasted) {
    // The handshake completes before the close, so each connection counts as a success that did
    // not last. A client that reset its delay on success alone would keep retrying at the shortest
    // interval.
    FakeServer server([](auto& ws) { ws.close(websocket::close_code::normal); });  // up, then gone at once
    SocketIoClient::Options o;
    o.url = server.url();
    o.reconnectDelay = 0.1;
    o.reconnectDelayMax = 10;
    SocketIoClient c(o);
    ASSERT_TRUE(c.Connect());
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    // Closed before the counters are read, so no further attempt can change them in between.
    c.Close();
    // 0.1 + 0.2 + 0.4 + 0.8 s (with a fifth of jitter): about five attempts, never one every 0.1 s.
    EXPECT_GE(server.accepted.load(), 3);
    EXPECT_LE(server.accepted.load(), 6);
    EXPECT_GE(c.connectionCount(), 3u);
}
