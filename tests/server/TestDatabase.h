#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

#include "server/PgConnection.h"
#include "server/StorageFactory.h"
#include "support/TempDir.h"

namespace lakeside::test {

enum class Engine { Sqlite, Postgres };

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}
inline void PrintTo(Engine e, std::ostream* os) { *os << (e == Engine::Sqlite ? "SQLite" : "PostgreSQL"); }

// The PostgreSQL server scripts/test-services.sh started, if any.
inline const char* TestPostgresUrl() {
    const char* url = std::getenv("LAKESIDE_TEST_POSTGRES_URL");
    return url && *url ? url : nullptr;
}

#define LAKESIDE_SKIP_WITHOUT(engine)                                                                    \
    if ((engine) == ::lakeside::test::Engine::Postgres && !::lakeside::test::TestPostgresUrl())          \
    GTEST_SKIP() << "LAKESIDE_TEST_POSTGRES_URL is not set; eval \"$(scripts/test-services.sh start)\" " \
                    "starts a private PostgreSQL for these tests"

// A fresh, empty database for one test: a SQLite file in a folder of its own, or a schema of
// its own in the test PostgreSQL (the URL sets it as the search path), dropped afterwards.
class TestDatabase {
public:
    explicit TestDatabase(Engine engine) : engine_(engine) {
        if (engine_ == Engine::Sqlite) {
            url_ = dir_.file("server.db");
            return;
        }
        static std::atomic<int> counter{0};
        schema_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
                  std::to_string(std::random_device{}() % 100000);
        base_ = TestPostgresUrl();
        server::PgConnection admin(base_);
        admin.Script("CREATE SCHEMA " + admin.QuoteIdentifier(schema_));
        url_ = base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
    }
    ~TestDatabase() {
        if (schema_.empty()) return;
        try {
            server::PgConnection admin(base_);
            admin.Script("DROP SCHEMA " + admin.QuoteIdentifier(schema_) + " CASCADE");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "cannot drop the test schema: " << e.what();
        }
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Engine engine() const { return engine_; }
    const std::string& url() const { return url_; }  // what --database takes
    std::unique_ptr<server::Storage> Open() const { return server::StorageFactory::Open(url_); }
    TempDir& dir() { return dir_; }

private:
    Engine engine_;
    TempDir dir_;
    std::string base_, schema_, url_;
};

}  // namespace lakeside::test
