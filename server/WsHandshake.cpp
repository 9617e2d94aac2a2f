/*
 * Checks a WebSocket upgrade request and builds the HTTP response for it, without sending
 * anything. Answer tests the upgrade headers, then the version, then the key, and the first
 * failure goes through Refuse; a request that passes gets the 101 with the key from AcceptKey.
 * There is no shared state, and the caller writes the response and acts on its status.
 */
#include "server/WsHandshake.h"

#include <cctype>

#include <boost/beast/websocket/rfc6455.hpp>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace lakeside::server {

namespace http = boost::beast::http;

namespace {
WsHandshake::Response Refuse(const WsHandshake::Request& request, http::status status, std::string body) {
    WsHandshake::Response r{status, request.version()};
    r.set(http::field::content_type, "text/plain");
    // A 426 has to tell the client which version it may retry with.
    if (status == http::status::upgrade_required) r.set(http::field::sec_websocket_version, "13");
    r.body() = std::move(body);
    r.keep_alive(false);
    // Sets the content length from the body, so it must follow the body assignment.
    r.prepare_payload();
    return r;
}
}  // namespace

bool WsHandshake::ValidKey(std::string_view key) {
    // The size test comes first: substr(22) throws on a key shorter than 22 characters.
    if (key.size() != 24 || key.substr(22) != "==") return false;
    for (char c : key.substr(0, 22))
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/')) return false;
    return true;
}

std::string WsHandshake::AcceptKey(std::string_view key) {
    // The key is hashed as the text received, not decoded from base64 first.
    std::string text(key);
    text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    // 20 digest bytes become 4 * 7 = 28 characters, plus the terminating NUL that EVP_EncodeBlock
    // writes.
    unsigned char out[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
    int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
}

WsHandshake::Response WsHandshake::Answer(const Request& request) {
    if (!boost::beast::websocket::is_upgrade(request)) return Refuse(request, http::status::bad_request, "not a WebSocket upgrade");
    auto version = request[http::field::sec_websocket_version];
    if (version != "13") return Refuse(request, http::status::upgrade_required, "WebSocket version 13 only");
    auto key = request[http::field::sec_websocket_key];
    if (!ValidKey(std::string_view(key.data(), key.size())))
        return Refuse(request, http::status::bad_request, "bad Sec-WebSocket-Key");
    Response r{http::status::switching_protocols, request.version()};
    r.set(http::field::upgrade, "websocket");
    r.set(http::field::connection, "upgrade");
    r.set(http::field::sec_websocket_accept, AcceptKey(std::string_view(key.data(), key.size())));
    return r;
}

}  // namespace lakeside::server
