#pragma once
#include <boost/asio.hpp>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "WsClientFrames.h"

namespace lakeside::test {

// A hostile game as the tests play it: a bare socket that says what it likes, reads only
// when asked, and sees every frame the server sends.
class RawPeer {
public:
    // receiveBuffer > 0 shrinks the socket's buffer, for a peer that reads slowly.
    explicit RawPeer(uint16_t port, int receiveBuffer = 0) : socket_(io_) {
        socket_.open(boost::asio::ip::tcp::v4());
        if (receiveBuffer > 0) socket_.set_option(boost::asio::socket_base::receive_buffer_size(receiveBuffer));
        socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        std::string request =
            "GET /socket.io/?EIO=4&transport=websocket HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n"
            "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        boost::asio::write(socket_, boost::asio::buffer(request + ClientFrame(0x1, "40")));
    }
    void Send(const std::string& bytes) {
        boost::system::error_code ec;
        boost::asio::write(socket_, boost::asio::buffer(bytes), ec);
    }
    void SendText(const std::string& text) { Send(ClientFrame(0x1, text)); }
    void Event(const std::string& json) { SendText("42" + json); }

    // Frames (opcode, payload) until `count` have come, the socket closes or the time is up.
    std::vector<std::pair<int, std::string>> Read(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        std::vector<std::pair<int, std::string>> frames;
        auto end = std::chrono::steady_clock::now() + limit;
        while (frames.size() < count && !closed_ && std::chrono::steady_clock::now() < end) {
            Parse(frames);
            if (frames.size() >= count) break;
            socket_.non_blocking(true);
            char buf[65536];
            boost::system::error_code ec;
            size_t n = socket_.read_some(boost::asio::buffer(buf), ec);
            if (ec == boost::asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (ec) {
                closed_ = true;
                break;
            }
            in_.append(buf, n);
        }
        Parse(frames);
        return frames;
    }
    // The next event of that name, as its whole frame text, or empty.
    std::string WaitEvent(const std::string& name, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && !closed_)
            for (auto& [op, text] : Read(1, std::chrono::milliseconds(20)))
                if (text.rfind("42[\"" + name + "\"", 0) == 0) return text;
        return {};
    }
    // True once the server has closed the connection (reads and drops what is still coming).
    bool WaitClosed(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!closed_ && std::chrono::steady_clock::now() < end) Read(1000, std::chrono::milliseconds(20));
        return closed_;
    }

private:
    void Parse(std::vector<std::pair<int, std::string>>& frames) {
        if (in_.rfind("HTTP/1.1", 0) == 0) {
            auto end = in_.find("\r\n\r\n");
            if (end == std::string::npos) return;
            in_.erase(0, end + 4);
        }
        size_t at = 0;
        while (in_.size() - at >= 2) {
            size_t len = static_cast<unsigned char>(in_[at + 1]) & 0x7F, header = 2;
            if (len == 126) {
                if (in_.size() - at < 4) break;
                len = (static_cast<unsigned char>(in_[at + 2]) << 8) | static_cast<unsigned char>(in_[at + 3]);
                header = 4;
            } else if (len == 127) {
                if (in_.size() - at < 10) break;
                len = 0;
                for (int i = 0; i < 8; ++i) len = (len << 8) | static_cast<unsigned char>(in_[at + 2 + static_cast<size_t>(i)]);
                header = 10;
            }
            if (in_.size() - at < header + len) break;
            frames.push_back({static_cast<unsigned char>(in_[at]) & 0x0F, in_.substr(at + header, len)});
            at += header + len;
        }
        in_.erase(0, at);
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_;
    std::string in_;
    bool closed_ = false;
};

}  // namespace lakeside::test
