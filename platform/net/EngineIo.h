#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/WireLimits.h"

namespace lakeside {

// Engine.IO revision 4 over a WebSocket: one packet per text frame, a type digit then data.
enum class EngineIoType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct EngineIoPacket {
    EngineIoType type = EngineIoType::Noop;
    std::string data;
};

// The handshake the server sends first.
struct EngineIoOpen {
    std::string sid;
    int pingInterval = 25000;  // ms
    int pingTimeout = 20000;   // ms
    int64_t maxPayload = 1'000'000;
};

class EngineIo {
public:
    static constexpr std::string_view kPath = "/socket.io/";
    static constexpr std::string_view kQuery = "EIO=4&transport=websocket";

    static std::string Encode(EngineIoType type, std::string_view data = {});
    // Throws WireError for an empty, oversized, binary or unknown packet.
    static EngineIoPacket Decode(std::string_view frame, const WireLimits& limits = {});

    static std::string EncodeOpen(const EngineIoOpen& open);
    static EngineIoOpen DecodeOpen(std::string_view data);

    // The request target a client asks for ("/socket.io/?EIO=4&transport=websocket").
    static std::string Target(std::string_view path = kPath);
    // Whether a request target is a WebSocket handshake of revision 4 on our path.
    static bool AcceptsTarget(std::string_view target, std::string* why = nullptr);
};

}  // namespace lakeside
