#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "server/PgScratchSchema.h"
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
        if (engine_ == Engine::Sqlite)
            url_ = dir_.file("server.db");
        else
            url_ = (schema_ = std::make_unique<server::PgScratchSchema>(TestPostgresUrl(), "test"))->url();
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Engine engine() const { return engine_; }
    const std::string& url() const { return url_; }  // what --database takes
    std::unique_ptr<server::Storage> Open() const { return server::StorageFactory::Open(url_); }
    TempDir& dir() { return dir_; }
    const server::PgScratchSchema& schema() const { return *schema_; }

private:
    Engine engine_;
    TempDir dir_;
    std::unique_ptr<server::PgScratchSchema> schema_;
    std::string url_;
};

// A fixture's cases run on each engine: TEST_P(OnEngines<Fixture>, ...). The fixture opens its
// storage on its member `engine`.
template <class Fixture>
class OnEngines : public Fixture, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override {
        LAKESIDE_SKIP_WITHOUT(GetParam());
        this->engine = GetParam();
        Fixture::SetUp();
    }
};

}  // namespace lakeside::test
