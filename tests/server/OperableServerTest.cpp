// What the operator sees of a running server on its game port: the health check, the metrics in
// the Prometheus text format, and the graceful stop that tells every game before it goes.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <boost/asio.hpp>

#include <map>
#include <regex>
#include <sstream>

#include "ServerFixture.h"
#include "online/protocol/ProtocolRecords.h"
#include "server/HttpEndpoints.h"
#include "server/LatencyHistogram.h"
#include "server/WsHandshake.h"

using namespace lakeside;
using namespace lakeside::test;
using lakeside::server::HttpEndpoints;

namespace {

struct HttpAnswer {
    int status = 0;
    std::string head, body;
};

// One request on a fresh connection, read to the end: the server closes after answering.
HttpAnswer Request(uint16_t port, const std::string& method, const std::string& target) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    boost::asio::write(socket, boost::asio::buffer(request));
    std::string text;
    char buf[8192];
    boost::system::error_code ec;
    for (size_t n; (n = socket.read_some(boost::asio::buffer(buf), ec)) > 0 || !ec;) text.append(buf, n);
    HttpAnswer a;
    auto end = text.find("\r\n\r\n");
    if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return a;
    a.status = std::stoi(text.substr(9, 3));
    a.head = text.substr(0, end);
    a.body = text.substr(end + 4);
    return a;
}

// The exposition read back the way a scraper reads it. Every line is a comment or one sample
// `name{labels} value`; anything else fails the test. Samples by their whole series text.
std::map<std::string, double> ParseMetrics(const std::string& text) {
    static const std::regex sample(
        R"(^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\]|\\.)*"(?:,[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\]|\\.)*")*\})? (-?[0-9.]+(?:[eE][-+]?[0-9]+)?|\+Inf|NaN)$)");
    static const std::regex comment(R"(^# (HELP|TYPE) ([a-zA-Z_:][a-zA-Z0-9_:]*) .+$)");
    std::map<std::string, double> out;
    std::map<std::string, std::string> types;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, comment)) {
            if (m[1] == "TYPE") types[m[2]] = line.substr(line.rfind(' ') + 1);
            continue;
        }
        EXPECT_TRUE(std::regex_match(line, m, sample)) << "not a sample: " << line;
        if (m.empty()) continue;
        std::string name = m[1];
        // A sample belongs to a declared family (a histogram's by its suffixes).
        std::string family = std::regex_replace(name, std::regex("_(bucket|sum|count)$"), "");
        EXPECT_TRUE(types.count(name) || (types.count(family) && types[family] == "histogram")) << "undeclared: " << line;
        EXPECT_FALSE(out.count(m[1].str() + m[2].str())) << "twice: " << line;
        out[m[1].str() + m[2].str()] = std::stod(m[3].str() == "+Inf" ? "inf" : m[3].str());
    }
    EXPECT_FALSE(text.empty() || text.back() != '\n') << "the text must end with a newline";
    return out;
}

// A histogram's buckets never shrink with a larger bound and end at its count.
void ExpectWellFormedHistogram(const std::string& text, const std::string& name) {
    std::regex bucket(name + R"re(_bucket\{le="([^"]+)"\} ([0-9]+))re");
    double last = -1, bound = -1;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), bucket); it != std::sregex_iterator(); ++it) {
        double le = (*it)[1] == "+Inf" ? 1e300 : std::stod((*it)[1]);
        double n = std::stod((*it)[2]);
        EXPECT_GT(le, bound) << name;
        EXPECT_GE(n, last) << name;
        bound = le;
        last = n;
    }
    EXPECT_EQ(bound, 1e300) << name << " has no +Inf bucket";
    auto samples = ParseMetrics(text);
    EXPECT_EQ(samples[name + "_bucket{le=\"+Inf\"}"], samples[name + "_count"]) << name;
}

}  // namespace

TEST(HttpEndpointRules, OnlyTheTwoPathsByGetAreEndpoints) {
    struct Case {
        const char* method;
        const char* target;
        std::optional<HttpEndpoints::Endpoint> endpoint;
    };
    const Case cases[] = {
        {"GET", "/healthz", HttpEndpoints::Endpoint::Health},
        {"GET", "/healthz?probe=1", HttpEndpoints::Endpoint::Health},
        {"GET", "/metrics", HttpEndpoints::Endpoint::Metrics},
        {"POST", "/metrics", std::nullopt},
        {"GET", "/metrics/", std::nullopt},
        {"GET", "/healthz/../metrics", std::nullopt},
        {"GET", "/socket.io/?EIO=4&transport=websocket", std::nullopt},
        {"GET", "/", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpEndpoints::Match(c.method, c.target), c.endpoint) << c.method << " " << c.target;
}

TEST(WsHandshakeRules, AnswersTheOpeningAsTheProtocolSays) {
    // The worked example of the protocol's own text.
    EXPECT_EQ(server::WsHandshake::AcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    namespace http = boost::beast::http;
    struct Case {
        const char* what;
        const char* version;
        const char* key;
        bool upgrade;
        http::status status;
    };
    const Case cases[] = {
        {"a good opening", "13", "dGhlIHNhbXBsZSBub25jZQ==", true, http::status::switching_protocols},
        {"another protocol version", "8", "dGhlIHNhbXBsZSBub25jZQ==", true, http::status::upgrade_required},
        {"no key", "13", "", true, http::status::bad_request},
        {"a key of the wrong length", "13", "dGhlIHNhbXBsZQ==", true, http::status::bad_request},
        {"a key that is not base64", "13", "dGhlIHNhbXBsZSBub25j*Q==", true, http::status::bad_request},
        {"not an upgrade", "13", "dGhlIHNhbXBsZSBub25jZQ==", false, http::status::bad_request},
    };
    for (const auto& c : cases) {
        server::WsHandshake::Request r{http::verb::get, "/socket.io/?EIO=4&transport=websocket", 11};
        if (c.upgrade) {
            r.set(http::field::connection, "Upgrade");
            r.set(http::field::upgrade, "websocket");
        }
        r.set(http::field::sec_websocket_version, c.version);
        if (*c.key) r.set(http::field::sec_websocket_key, c.key);
        auto answer = server::WsHandshake::Answer(r);
        EXPECT_EQ(answer.result(), c.status) << c.what;
        if (c.status == http::status::upgrade_required) {
            EXPECT_EQ(answer[http::field::sec_websocket_version], "13");
        }
    }
}

TEST(LatencyHistogramRules, EachDurationLandsInTheFirstBucketThatHoldsIt) {
    server::LatencyHistogram h({0.001, 0.01});
    for (auto ms : {0, 1, 2, 10, 11, 5000}) h.Add(std::chrono::milliseconds(ms));
    std::string text;
    h.AppendText(text, "t", "test");
    // 0 and 1 ms in the first; 2 and 10 ms in the second; the rest only in +Inf.
    EXPECT_NE(text.find("t_bucket{le=\"0.001\"} 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("t_bucket{le=\"0.01\"} 4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("t_bucket{le=\"+Inf\"} 6\n"), std::string::npos) << text;
    EXPECT_NE(text.find("t_sum 5.024\n"), std::string::npos) << text;
    EXPECT_NE(text.find("t_count 6\n"), std::string::npos) << text;
}

using OperableServer = ServerFixture;

TEST_F(OperableServer, HealthFollowsTheDatabaseAndOtherPathsKeepTheirAnswer) {
    auto ok = Request(srv->port(), "GET", "/healthz");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "ok\n");

    // A store that stops answering: another connection takes away a table the server reads.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("server.db").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE bans", nullptr, nullptr, nullptr), SQLITE_OK);
    HttpAnswer down;
    for (int i = 0; i < 100 && down.status != 503; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        down = Request(srv->port(), "GET", "/healthz");
    }
    EXPECT_EQ(down.status, 503);
    EXPECT_NE(ParseMetrics(Request(srv->port(), "GET", "/metrics").body).at("lakeside_store_up"), 1);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE bans (player_id TEXT PRIMARY KEY, since INTEGER NOT NULL DEFAULT 0)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    HttpAnswer back;
    for (int i = 0; i < 100 && back.status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        back = Request(srv->port(), "GET", "/healthz");
    }
    EXPECT_EQ(back.status, 200);

    // A store that still reads but takes no writes: the health stays down between ban polls
    // (every 50 ms here) as long as commits fail.
    auto healthWhile = [&](auto&& condition) {
        HttpAnswer a;
        for (int i = 0; i < 100 && !condition(a); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            a = Request(srv->port(), "GET", "/healthz");
        }
        return a.status;
    };
    ASSERT_EQ(sqlite3_open(dir.file("server.db").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TRIGGER no_room BEFORE INSERT ON players BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A new account is a write; its answer waits for a commit that cannot happen yet.
    TestClient writer(url());
    writer.EmitRecord("USER_LOGING", protocol::PlayerLoginData{"health-writer", "Hal", "Linux", "English", ""});
    EXPECT_EQ(healthWhile([](const HttpAnswer& a) { return a.status == 503; }), 503);
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(Request(srv->port(), "GET", "/healthz").status, 503) << "healthy while commits fail";
    }
    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER no_room", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(healthWhile([](const HttpAnswer& a) { return a.status == 200; }), 200);
    EXPECT_TRUE(writer.Wait("USER_LOGIN")) << "the answer held for the commit was lost";

    // Everything else is answered as it always was.
    for (auto [method, target] : {std::pair{"GET", "/"}, std::pair{"POST", "/healthz"}, std::pair{"GET", "/metrics/x"}}) {
        auto a = Request(srv->port(), method, target);
        EXPECT_EQ(a.status, 400) << method << " " << target;
        EXPECT_NE(a.body.find("\"code\":3"), std::string::npos) << a.body;
    }
    // And the game still connects.
    TestClient c(url());
    EXPECT_TRUE(c.client->connected());
}

TEST_F(OperableServer, MetricsAreWellFormedAndMoveWithRealEvents) {
    auto before = ParseMetrics(Request(srv->port(), "GET", "/metrics").body);
    for (auto name : {"lakeside_connections", "lakeside_players_online", "lakeside_logins_total",
                      "lakeside_events_total{event=\"USER_LOGING\"}", "lakeside_refusals_total{reason=\"event_rate\"}",
                      "lakeside_event_seconds_count", "lakeside_batch_commit_seconds_count", "lakeside_store_up"})
        EXPECT_TRUE(before.count(name)) << name;

    TestClient c(url());
    c.Login("metrics-1", "Mo");
    for (int i = 0; i < 5; ++i) c.Sync();
    c.EmitRecord("SET_POINTS_RANKING", protocol::SendRankingPointsData{"metrics-1", "Mo", 10, false});
    c.Emit("NO_SUCH_EVENT");
    c.Sync();
    // A known account without its secret is refused.
    TestClient thief(url());
    thief.EmitRecord("USER_LOGING", protocol::PlayerLoginData{"metrics-1", "Mo", "Linux", "English", "wrong"});
    ASSERT_TRUE(thief.Wait("USER_LOGIN_REFUSED"));
    // The points' batch is committed before the clock answer after it leaves.
    c.Sync();

    std::string text = Request(srv->port(), "GET", "/metrics").body;
    auto after = ParseMetrics(text);
    auto moved = [&](const std::string& name) { return after[name] - before[name]; };
    EXPECT_EQ(moved("lakeside_logins_total"), 1);
    EXPECT_EQ(moved("lakeside_events_total{event=\"USER_LOGING\"}"), 2);
    EXPECT_EQ(moved("lakeside_events_total{event=\"GET_UNIX_TIME\"}"), 7);
    EXPECT_EQ(moved("lakeside_events_total{event=\"SET_POINTS_RANKING\"}"), 1);
    EXPECT_EQ(moved("lakeside_events_total{event=\"other\"}"), 1);
    EXPECT_FALSE(after.count("lakeside_events_total{event=\"NO_SUCH_EVENT\"}")) << "a peer must not make new series";
    EXPECT_EQ(moved("lakeside_refusals_total{reason=\"login_refused\"}"), 1);
    EXPECT_EQ(moved("lakeside_event_seconds_count"), 11);
    EXPECT_GE(moved("lakeside_batch_commit_seconds_count"), 1);
    EXPECT_GT(after["lakeside_batch_commit_seconds_sum"], 0);
    EXPECT_GE(after["lakeside_connections"], 3);  // the two games and this request
    EXPECT_EQ(after["lakeside_players_online"], 1);
    EXPECT_EQ(after["lakeside_store_up"], 1);
    ExpectWellFormedHistogram(text, "lakeside_event_seconds");
    ExpectWellFormedHistogram(text, "lakeside_batch_commit_seconds");
}

// A stop in the middle of play: the answers to what the server has taken go out, then the close
// frame, and no new connection is taken. (The program's own stop on SIGTERM is tested with the program.)
TEST_F(OperableServer, ADrainAnswersWhatIsInFlightThenClosesEveryGame) {
    std::vector<std::unique_ptr<TestClient>> games;
    for (int i = 0; i < 5; ++i) {
        games.push_back(std::make_unique<TestClient>(url()));
        games.back()->Login("drain-" + std::to_string(i), "D" + std::to_string(i));
    }
    auto handled = srv->metrics().EventCounter("SAVE_CLOUD_GAME");
    for (auto& g : games) g->EmitRecord("SAVE_CLOUD_GAME", protocol::CloudGameSave{"PlayerData", "d", std::string(50000, 'y')});
    // The stop comes once the server has taken every save in hand.
    for (int i = 0; i < 500 && srv->metrics().EventCount(handled) < games.size(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(srv->Drain(std::chrono::seconds(5)), 5u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4)) << "the games answered the close at once";
    for (auto& g : games) {
        auto saved = json::FromText<protocol::CloudGameResult>(g->Wait("USER_SAVE_CLOUD_GAME", std::chrono::seconds(1)).value_or("{}"));
        EXPECT_EQ(saved.version, 1) << "the answer in flight was lost";
        for (int i = 0; i < 100 && (g->client->connected() || g->client->lastError().empty()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(g->client->connected());
        EXPECT_NE(g->client->lastError().find("gracefully closed"), std::string::npos) << g->client->lastError();
    }
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket late(io);
    boost::system::error_code ec;
    late.connect({boost::asio::ip::make_address("127.0.0.1"), srv->port()}, ec);
    EXPECT_TRUE(ec) << "a connection was taken during the stop";
}
