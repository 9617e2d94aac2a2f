// libFuzzer target: any text as a received frame, and any text as an outgoing payload.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/EngineIo.h"
#include "platform/net/JsonScan.h"
#include "platform/net/SocketIo.h"
#include "platform/net/WireError.h"

using namespace lakeside;

namespace {
// Strict UTF-8, as WebSocket text frames must be (no overlong forms, no surrogates).
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c >> 5) == 6) { n = 2; cp = c & 0x1F; }
        else if ((c >> 4) == 14) { n = 3; cp = c & 0x0F; }
        else if ((c >> 3) == 30) { n = 4; cp = c & 0x07; }
        else return false;
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
        i += n;
    }
    return true;
}
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    // Receiving: every stage either accepts or throws WireError, nothing else.
    try {
        auto p = EngineIo::Decode(text);
        if (p.type == EngineIoType::Open) (void)EngineIo::DecodeOpen(p.data);
        if (p.type == EngineIoType::Message) {
            auto sp = SocketIo::Decode(p.data);
            if (sp.type == SocketIoType::Event) {
                auto e = SocketIo::ParseEvent(sp.data);
                (void)e.FirstArgText();
            }
        }
    } catch (const WireError&) {
    }

    // The scanner never accepts what a full JSON parser rejects.
    if (ValidUtf8(text) && JsonScan::IsValue(text, 32)) Check(nlohmann::json::accept(text));

    // Sending: the payload rule always yields one JSON value, and text that is not JSON
    // comes back as exactly the same characters.
    if (ValidUtf8(text)) {
        std::string frame = SocketIo::EventFrame("E", std::string_view(text));
        auto e = SocketIo::ParseEvent(frame.substr(2));
        Check(e.args.size() == 1);
        if (!JsonScan::IsValue(text, 32)) Check(e.FirstArgText() == text);
    }
    return 0;
}
