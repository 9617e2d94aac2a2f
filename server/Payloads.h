#pragma once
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

    // The common plain form read directly, anything else by the general codec.
    template <class T>
    static T Read(const RoutedEvent& e) {
        T v{};
        if (!e.firstArg.empty() && e.firstArg.front() == '{' && FlatRecordReader::Read(e.firstArg, v)) return v;
        return json::FromText<T>(e.FirstArgText());
    }
};

}  // namespace lakeside::server
