/*
 * Matches a request to one of two plain endpoints and builds the reply, keeping no state; the
 * caller brings the health result and the metrics text.
 */
#include "server/HttpEndpoints.h"

namespace lakeside::server {

std::optional<HttpEndpoints::Endpoint> HttpEndpoints::Match(std::string_view method, std::string_view target) {
    if (method != "GET" && method != "HEAD") return std::nullopt;
    // Without a '?', find gives npos and the whole target stays: "/healthz?x=1" matches,
    // "/healthz/" does not.
    std::string_view path = target.substr(0, target.find('?'));
    if (path == "/healthz") return Endpoint::Health;
    if (path == "/metrics") return Endpoint::Metrics;
    return std::nullopt;
}

HttpEndpoints::Reply HttpEndpoints::Health(bool storeAnswers) {
    if (storeAnswers) return {200, "text/plain; charset=utf-8", "ok\n"};
    return {503, "text/plain; charset=utf-8", "the database does not answer\n"};
}

HttpEndpoints::Reply HttpEndpoints::Metrics(std::string text) {
    return {200, "text/plain; version=0.0.4; charset=utf-8", std::move(text)};
}

}  // namespace lakeside::server
