#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lakeside::server {

// The WebSocket framing of the server's side once the handshake is done (RFC 6455): frames
// from a game arrive masked, frames to it go out plain. No extensions are negotiated, so
// reserved bits are errors. Works on bytes already read; does no I/O.
class WsFrameReader {
public:
    enum class Kind { NeedMore, Text, Binary, Ping, Pong, Close, TooBig, Error };
    struct Item {
        Kind kind = Kind::NeedMore;
        std::string_view payload;  // valid until the next call or until the bytes move
        const char* error = "";    // for Error
    };

    explicit WsFrameReader(size_t maxMessageBytes) : max_(maxMessageBytes) {}

    // The next complete message or control frame in data[pos, end), unmasked in place;
    // pos moves past what was used. NeedMore leaves pos where the incomplete frame starts,
    // and need() then says how many bytes from there that frame takes (0 while unknown).
    Item Next(char* data, size_t end, size_t& pos);
    size_t need() const { return need_; }

private:
    size_t max_;
    size_t need_ = 0;
    bool fragmented_ = false;
    bool fragmentedText_ = false;
    std::string message_;  // fragments of a message so far
};

class WsFrames {
public:
    // Appends one unmasked frame (FIN set) to out.
    static void AppendText(std::string& out, std::string_view payload) { Append(out, 0x1, payload); }
    static void Append(std::string& out, unsigned opcode, std::string_view payload);
    // Whether a text message is valid UTF-8, as the protocol requires.
    static bool ValidUtf8(std::string_view text);
};

}  // namespace lakeside::server
