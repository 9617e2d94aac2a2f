#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace lakeside::server {

// The server's half of the WebSocket opening handshake (RFC 6455, 4.2): the upgrade request is
// checked and answered here, over whatever stream carries it (TCP or TLS). No extensions and
// no subprotocols are offered.
class WsHandshake {
public:
    using Request = boost::beast::http::request<boost::beast::http::empty_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    // The answer to an upgrade request: 101 with the accept key, 426 for another protocol
    // version, 400 for anything else that is not a WebSocket opening.
    static Response Answer(const Request& request);
    // Base64 of the SHA-1 of the key and the protocol's fixed GUID.
    static std::string AcceptKey(std::string_view key);
    // A key is 16 bytes in base64: 24 characters ending in "==".
    static bool ValidKey(std::string_view key);
};

}  // namespace lakeside::server
