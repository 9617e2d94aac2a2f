/*
 * Translates between Socket.IO packets and their text form, and builds and reads the JSON arrays
 * that carry events. Outgoing events go through EventData or EventFrameJson; incoming text goes
 * through Decode, whose data ParseEvent then splits into a name and raw arguments. JSON values are
 * kept as written instead of being parsed into numbers or objects.
 */
#include "platform/net/SocketIo.h"

#include <charconv>

#include "platform/json/JsonWriter.h"
#include "platform/net/EngineIo.h"
#include "platform/net/JsonScan.h"
#include "platform/net/WireError.h"

namespace lakeside {

std::string SocketIoEvent::FirstArgText() const { return args.empty() ? std::string() : SocketIo::ArgumentText(args[0]); }

std::string SocketIo::Encode(const SocketIoPacket& p) {
    std::string out;
    out.reserve(p.data.size() + 8);
    out += static_cast<char>('0' + static_cast<int>(p.type));
    // The default namespace is left out. An event on /chat with id 7 and data ["x"] becomes
    // 2/chat,7["x"], which Decode reads back in the same order.
    if (!p.nsp.empty() && p.nsp != "/") {
        out += p.nsp;
        out += ',';
    }
    if (p.ackId) out += std::to_string(*p.ackId);
    out += p.data;
    return out;
}

SocketIoPacket SocketIo::Decode(std::string_view s, const WireLimits& limits) {
    if (s.empty()) throw WireError("empty Socket.IO packet");
    if (s.size() > limits.maxFrameBytes) throw WireError("Socket.IO packet exceeds the frame limit");
    char t = s[0];
    if (t < '0' || t > '6') throw WireError("unknown Socket.IO packet type");
    SocketIoPacket p;
    p.type = static_cast<SocketIoType>(t - '0');
    if (p.type == SocketIoType::BinaryEvent || p.type == SocketIoType::BinaryAck)
        throw WireError("binary Socket.IO packets are not supported");
    size_t i = 1;
    if (i < s.size() && s[i] == '/') {
        size_t comma = s.find(',', i);
        // Without a comma the rest of the packet is the namespace, leaving no id and no data.
        if (comma == std::string_view::npos) {
            p.nsp.assign(s.substr(i));
            i = s.size();
        } else {
            p.nsp.assign(s.substr(i, comma - i));
            i = comma + 1;
        }
        if (p.nsp.size() > 256) throw WireError("Socket.IO namespace too long");
    }
    size_t d = i;
    while (d < s.size() && s[d] >= '0' && s[d] <= '9') ++d;
    if (d > i) {
        uint64_t id = 0;
        auto r = std::from_chars(s.data() + i, s.data() + d, id);
        // Eighteen digits at most, leading zeros included, so an accepted id also fits a signed
        // 64-bit integer.
        if (r.ec != std::errc() || d - i > 18) throw WireError("Socket.IO acknowledgement id out of range");
        p.ackId = id;
        i = d;
    }
    p.data.assign(s.substr(i));
    // Empty data is valid, as in a bare connect or disconnect packet.
    if (!p.data.empty() && !JsonScan::IsValue(p.data, limits.maxJsonDepth))
        throw WireError("Socket.IO packet data is not valid JSON");
    return p;
}

std::string SocketIo::PayloadJson(std::string_view text, int maxDepth) {
    std::string_view t = JsonScan::Trim(text);
    // The text 42 goes out as a number and hello as a quoted string. Blank text is not JSON, so it
    // is quoted too, with its spaces kept.
    if (!t.empty() && JsonScan::IsValue(t, maxDepth)) return std::string(t);
    std::string out;
    AppendJsonString(out, text);
    return out;
}

std::string SocketIo::ArgumentText(std::string_view raw) {
    if (!raw.empty() && raw.front() == '"') return JsonScan::Unquote(raw);
    return std::string(raw);
}

std::string SocketIo::EventData(std::string_view name, const std::optional<std::string_view>& payload) {
    std::string out = "[";
    AppendJsonString(out, name);
    if (payload) {
        out += ',';
        out += PayloadJson(*payload);
    }
    out += ']';
    return out;
}

std::string SocketIo::EventFrame(std::string_view name, const std::optional<std::string_view>& payload) {
    // 4 is the Engine.IO message type and 2 the Socket.IO event type.
    return "42" + EventData(name, payload);
}

std::string SocketIo::EventFrameJson(std::string_view name, std::string_view json) {
    std::string out = "42[";
    AppendJsonString(out, name);
    out += ',';
    // Inserted unchecked: the caller must pass exactly one valid JSON value.
    out += json;
    out += ']';
    return out;
}

SocketIoEvent SocketIo::ParseEvent(std::string_view data, const WireLimits& limits) {
    auto parts = JsonScan::SplitArray(data, limits.maxJsonDepth);
    if (parts.empty()) throw WireError("event without a name");
    if (parts[0].empty() || parts[0].front() != '"') throw WireError("event name is not a string");
    SocketIoEvent e;
    e.name = JsonScan::Unquote(parts[0]);
    if (e.name.empty()) throw WireError("empty event name");
    if (e.name.size() > limits.maxEventNameBytes) throw WireError("event name too long");
    e.args.reserve(parts.size() - 1);
    // Copies each view, so the event does not depend on data staying alive.
    for (size_t k = 1; k < parts.size(); ++k) e.args.emplace_back(parts[k]);
    return e;
}

}  // namespace lakeside
