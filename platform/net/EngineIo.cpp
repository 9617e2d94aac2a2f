/*
 * Encodes and decodes Engine.IO packets, each a type digit followed by its data, along with the
 * JSON handshake carried by the open packet. It also builds the request target for a connection
 * and checks one that arrives. Malformed packets throw WireError, whereas a refused target returns
 * false with a reason.
 */
#include "platform/net/EngineIo.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonWriter.h"
#include "platform/net/WireError.h"

namespace lakeside {

std::string EngineIo::Encode(EngineIoType type, std::string_view data) {
    std::string out;
    out.reserve(data.size() + 1);
    // Type value 4 with data "hi" becomes "4hi".
    out += static_cast<char>('0' + static_cast<int>(type));
    out += data;
    return out;
}

EngineIoPacket EngineIo::Decode(std::string_view frame, const WireLimits& limits) {
    if (frame.empty()) throw WireError("empty Engine.IO packet");
    // The limit covers the whole frame, type digit included, so a limit of 10 allows 9 bytes of
    // data.
    if (frame.size() > limits.maxFrameBytes)
        throw WireError("Engine.IO packet of " + std::to_string(frame.size()) + " bytes exceeds the limit of " +
                        std::to_string(limits.maxFrameBytes));
    char t = frame[0];
    if (t < '0' || t > '6') throw WireError(std::string("unknown Engine.IO packet type '") + (t >= 32 && t < 127 ? std::string(1, t) : "?") + "'");
    EngineIoPacket p;
    p.type = static_cast<EngineIoType>(t - '0');
    p.data.assign(frame.substr(1));
    return p;
}

std::string EngineIo::EncodeOpen(const EngineIoOpen& o) {
    JsonWriter w;
    w.BeginObject();
    w.Key("sid");
    w.String(o.sid);
    w.Key("upgrades");
    // An empty list offers the client no other transport to move to.
    w.BeginArray();
    w.EndArray();
    w.Key("pingInterval");
    w.Int(o.pingInterval);
    w.Key("pingTimeout");
    w.Int(o.pingTimeout);
    w.Key("maxPayload");
    w.Int(o.maxPayload);
    w.EndObject();
    return Encode(EngineIoType::Open, w.str());
}

EngineIoOpen EngineIo::DecodeOpen(std::string_view data) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so fails the next check.
    nlohmann::json j = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (!j.is_object()) throw WireError("Engine.IO open packet is not a JSON object");
    EngineIoOpen o;
    auto sid = j.find("sid");
    if (sid == j.end() || !sid->is_string() || sid->get<std::string>().empty())
        throw WireError("Engine.IO open packet has no sid");
    o.sid = sid->get<std::string>();
    // An absent member takes the default, but a present one must be an integer within lo..hi: no
    // pingInterval gives 25000, while 0 or 25000.0 throws.
    auto num = [&](const char* key, int64_t lo, int64_t hi, int64_t dflt) {
        auto it = j.find(key);
        if (it == j.end()) return dflt;
        if (!it->is_number_integer() && !it->is_number_unsigned())
            throw WireError(std::string("Engine.IO open packet: ") + key + " is not an integer");
        // An unsigned value above INT64_MAX turns negative here and is then refused, as the lower
        // bounds passed below are all 1.
        int64_t v = it->get<int64_t>();
        if (v < lo || v > hi) throw WireError(std::string("Engine.IO open packet: ") + key + " out of range");
        return v;
    };
    o.pingInterval = static_cast<int>(num("pingInterval", 1, 3'600'000, 25000));
    o.pingTimeout = static_cast<int>(num("pingTimeout", 1, 3'600'000, 20000));
    o.maxPayload = num("maxPayload", 1, INT64_MAX, 1'000'000);
    return o;
}

std::string EngineIo::Target(std::string_view path) {
    std::string t(path);
    if (t.empty() || t.back() != '/') t += '/';
    t += '?';
    t += kQuery;
    return t;
}

// Sets why only on refusal, and it may be null.
bool EngineIo::AcceptsTarget(std::string_view target, std::string* why) {
    auto fail = [&](const char* w) {
        if (why) *why = w;
        return false;
    };
    size_t q = target.find('?');
    // Without a '?', q is npos and substr returns the whole target, so a wrong path is reported
    // before a missing query.
    std::string_view path = target.substr(0, q);
    if (path != kPath && path != kPath.substr(0, kPath.size() - 1)) return fail("unknown path");
    if (q == std::string_view::npos) return fail("missing query");
    std::string_view query = target.substr(q + 1);
    bool eio = false, ws = false;
    // Parameters may come in any order and others are ignored: "x=1&transport=websocket&EIO=4"
    // passes. A wrong value fails even beside a right one, as in "EIO=4&EIO=3". The checks after
    // the loop catch parameters that never appeared.
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view kv = query.substr(0, amp);
        if (kv == "EIO=4") eio = true;
        else if (kv.rfind("EIO=", 0) == 0) return fail("unsupported protocol version");
        if (kv == "transport=websocket") ws = true;
        else if (kv.rfind("transport=", 0) == 0) return fail("unsupported transport");
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    if (!eio) return fail("unsupported protocol version");
    if (!ws) return fail("unsupported transport");
    return true;
}

}  // namespace lakeside
