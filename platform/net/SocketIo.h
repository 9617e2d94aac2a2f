#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/WireLimits.h"

namespace lakeside {

// Socket.IO revision 5, carried inside Engine.IO message packets.
enum class SocketIoType { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4, BinaryEvent = 5, BinaryAck = 6 };

struct SocketIoPacket {
    SocketIoType type = SocketIoType::Event;
    std::string nsp = "/";
    std::optional<uint64_t> ackId;
    std::string data;  // raw JSON text, may be empty
};

// A received event: its name and the raw JSON text of each argument.
struct SocketIoEvent {
    std::string name;
    std::vector<std::string> args;

    // What a handler is given: the first argument, a string as its bare characters and
    // any other value as its JSON text; "" when there is none.
    std::string FirstArgText() const;
};

class SocketIo {
public:
    static std::string Encode(const SocketIoPacket& p);
    // Throws WireError for anything we do not speak (binary packets included).
    static SocketIoPacket Decode(std::string_view text, const WireLimits& limits = {});

    // An event packet's data ["name"] or ["name", payload], payload by the text rule:
    // text that is a whole JSON value goes in as that value, anything else as a string.
    static std::string EventData(std::string_view name, const std::optional<std::string_view>& payload);
    // The whole Engine.IO frame of an event on the default namespace.
    static std::string EventFrame(std::string_view name, const std::optional<std::string_view>& payload);
    // An event frame whose payload is already JSON (records we wrote ourselves).
    static std::string EventFrameJson(std::string_view name, std::string_view json);

    static std::string PayloadJson(std::string_view text, int maxDepth = WireLimits{}.maxJsonDepth);
    static std::string ArgumentText(std::string_view rawJson);

    // Reads an event packet's data; throws WireError when it is not ["name", ...].
    static SocketIoEvent ParseEvent(std::string_view data, const WireLimits& limits = {});
};

}  // namespace lakeside
