/*
 * Splits a server address into host, port, path and a TLS flag, and writes such an address back as
 * text. Parse starts from the struct's defaults and overwrites what the text names, so a missing
 * port or path keeps a usable value.
 */
#include "platform/net/ServerUrl.h"

#include <charconv>

namespace lakeside {

std::optional<ServerUrl> ServerUrl::Parse(std::string_view t, std::string* why) {
    auto fail = [&](const char* w) -> std::optional<ServerUrl> {
        if (why) *why = w;
        return std::nullopt;
    };
    ServerUrl u;
    size_t scheme = t.find("://");
    if (scheme == std::string_view::npos) return fail("expected an address like http://host:port");
    std::string_view s = t.substr(0, scheme);
    if (s == "http" || s == "ws") u.secure = false;
    else if (s == "https" || s == "wss") u.secure = true;
    else return fail("the scheme must be http, https, ws or wss");
    // Set before the host part is read, so that an explicit port replaces it.
    u.port = u.secure ? "443" : "80";
    std::string_view rest = t.substr(scheme + 3);
    size_t slash = rest.find('/');
    std::string_view hostport = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        std::string_view p = rest.substr(slash);
        size_t q = p.find('?');
        p = p.substr(0, q);
        // A bare slash keeps the default path. Otherwise /game?x=1 loses its query and becomes
        // /game/.
        if (p.size() > 1) {
            u.path = std::string(p);
            if (u.path.back() != '/') u.path += '/';
        }
    }
    std::string_view host = hostport;
    if (!hostport.empty() && hostport.front() == '[') {
        size_t close = hostport.find(']');
        if (close == std::string_view::npos) return fail("unterminated IPv6 address");
        // The brackets are dropped: [::1]:9000 gives host ::1 and port 9000. ToString puts them
        // back.
        host = hostport.substr(1, close - 1);
        std::string_view after = hostport.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return fail("bad port");
            u.port = std::string(after.substr(1));
        }
    } else {
        size_t colon = hostport.rfind(':');
        if (colon != std::string_view::npos) {
            host = hostport.substr(0, colon);
            u.port = std::string(hostport.substr(colon + 1));
        }
    }
    if (host.empty()) return fail("the address has no host");
    unsigned port = 0;
    auto r = std::from_chars(u.port.data(), u.port.data() + u.port.size(), port);
    // The whole text must be digits, so 80x fails on r.ptr, and 70000 fails on the range. An empty
    // port, as in host:, is refused too.
    if (u.port.empty() || r.ec != std::errc() || r.ptr != u.port.data() + u.port.size() || port == 0 || port > 65535)
        return fail("the port must be a number from 1 to 65535");
    u.host = std::string(host);
    return u;
}

std::string ServerUrl::ToString() const {
    // A colon in the host can be told from the port separator just by brackets.
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return std::string(secure ? "https" : "http") + "://" + h + ":" + port + path;
}

}  // namespace lakeside
