#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lakeside::server {

// The plain HTTP requests the game port answers besides the game's own path: a health check
// for load balancers and service managers, and the metrics for a Prometheus scraper.
class HttpEndpoints {
public:
    enum class Endpoint { Health, Metrics };
    struct Reply {
        int status = 200;
        std::string contentType;
        std::string body;
    };

    // Which endpoint a request asks for: GET or HEAD of "/healthz" or "/metrics", with or
    // without a query. Anything else is not an endpoint and keeps the answer it always had.
    static std::optional<Endpoint> Match(std::string_view method, std::string_view target);
    static Reply Health(bool storeAnswers);
    static Reply Metrics(std::string text);
};

}  // namespace lakeside::server
