#pragma once
#include <charconv>
#include <optional>
#include <string>

#include "platform/json/JsonCodec.h"
#include "platform/net/SocketIo.h"
#include "server/EventRouter.h"
#include "server/FlatRecordReader.h"

namespace lakeside::server {

// Reading a payload record and framing an answer, shared by the handler groups.
class Payloads {
public:
    template <class T>
    static std::string Frame(const char* event, const T& value) {
        return SocketIo::EventFrameJson(event, json::ToText(value));
    }
    static std::string Frame(const char* event) { return SocketIo::EventFrame(event, std::nullopt); }

    // A bare id: a JSON number, or its digits in a string; 0 for anything else.
    static int ReadId(const RoutedEvent& e) {
        std::string text = e.FirstArgText();
        int id = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (ec != std::errc() || p != text.data() + text.size()) return 0;
        return id;
    }

    // The common plain form read directly, anything else by the general codec.
    template <class T>
    static T Read(const RoutedEvent& e) {
        T v{};
        if (!e.firstArg.empty() && e.firstArg.front() == '{' && FlatRecordReader::Read(e.firstArg, v)) return v;
        return json::FromText<T>(e.FirstArgText());
    }
};

}  // namespace lakeside::server
