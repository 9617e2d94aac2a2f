#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lakeside {

// Where a Socket.IO server listens: "http://host:port[/path]" or "ws://...".
struct ServerUrl {
    std::string host;
    std::string port = "80";
    std::string path = "/socket.io/";
    bool secure = false;

    // nullopt, with a reason, for anything that is not such an address.
    static std::optional<ServerUrl> Parse(std::string_view text, std::string* why = nullptr);
    std::string ToString() const;
};

}  // namespace lakeside
