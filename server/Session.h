#pragma once
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "server/Peer.h"

namespace lakeside::server {

class GameServer;

// One game connected over Engine.IO / Socket.IO. All its work runs on its own strand.
class Session : public Peer, public std::enable_shared_from_this<Session> {
public:
    Session(boost::asio::ip::tcp::socket socket, GameServer& server, std::string address);
    ~Session() override;

    void Run();
    void Close(const std::string& why);

    const std::string& playerId() const override { return playerId_; }
    void BindPlayer(const std::string& id) override;
    void Send(std::string frame) override;  // from any thread
    const std::string& address() const override { return address_; }

private:
    void OnRequest(boost::beast::error_code ec);
    void Reject(boost::beast::http::status status, int code, const std::string& message);
    void OnAccept(boost::beast::error_code ec);
    void Read();
    void Handle(std::string_view frame);
    void HandleMessage(std::string_view data);
    bool HandleEventFast(std::string_view data);
    void Queue(std::shared_ptr<const std::string> frame);
    void Write();
    void PingPhase(bool sendPing);
    bool TakeToken();
    void Malformed(const std::string& what);

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    GameServer& server_;
    std::string address_;
    std::string playerId_;
    std::string sid_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request_parser<boost::beast::http::empty_body> parser_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> rejection_;
    std::deque<std::shared_ptr<const std::string>> out_;
    size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool closed_ = false;
    bool open_ = false;
    bool socketConnected_ = false;
    bool awaitingPong_ = false;
    boost::asio::steady_timer pingTimer_;
    double tokens_ = 0;
    std::chrono::steady_clock::time_point lastRefill_;
    int malformed_ = 0;
    std::chrono::steady_clock::time_point lastWarn_{};
    int suppressed_ = 0;
};

}  // namespace lakeside::server
