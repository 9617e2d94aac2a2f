#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "server/RedisClient.h"

namespace lakeside::test {

// The Redis the tests may use: LAKESIDE_TEST_REDIS_URL, a private instance the test script
// starts. Without it these tests are skipped, never run against a system's server.
inline std::string TestRedisUrl() {
    const char* url = std::getenv("LAKESIDE_TEST_REDIS_URL");
    return url ? url : "";
}

// Each test keeps its keys under a prefix of its own and removes them afterwards.
class RedisFixture : public ::testing::Test {
protected:
    std::ostringstream logText;
    std::shared_ptr<spdlog::logger> log;
    std::unique_ptr<server::RedisClient> redis;
    std::string url, prefix;

    void SetUp() override {
        url = TestRedisUrl();
        if (url.empty()) GTEST_SKIP() << "LAKESIDE_TEST_REDIS_URL is not set: no Redis to test against";
        log = std::make_shared<spdlog::logger>("test-redis", std::make_shared<spdlog::sinks::ostream_sink_mt>(logText));
        server::RedisClient::Options o;
        o.url = url;
        redis = std::make_unique<server::RedisClient>(o, log);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        prefix = "test:" + std::to_string(getpid()) + ":" + info->name() + ":";
    }
    void TearDown() override {
        if (!redis) return;
        std::string cursor = "0";
        do {
            auto r = redis->Command({"SCAN", cursor, "MATCH", prefix + "*", "COUNT", "1000"});
            if (r.items.size() != 2) break;
            cursor = r.items[0].text;
            server::RedisClient::Argv del{"DEL"};
            for (auto& k : r.items[1].items) del.push_back(k.text);
            if (del.size() > 1) redis->Command(del);
        } while (cursor != "0");
    }
};

}  // namespace lakeside::test
