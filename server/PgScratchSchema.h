#pragma once
#include <string>

namespace lakeside::server {

// A schema of its own in a PostgreSQL database, dropped with everything in it when this goes:
// the tests and benchmarks give each run a fresh, empty database this way.
class PgScratchSchema {
public:
    // `baseUrl` is a postgresql:// URL; `prefix` starts the schema's name. Throws StorageError.
    PgScratchSchema(const std::string& baseUrl, const std::string& prefix);
    ~PgScratchSchema();
    PgScratchSchema(const PgScratchSchema&) = delete;
    PgScratchSchema& operator=(const PgScratchSchema&) = delete;
    // The base URL with this schema as the search path (and as the application name, so its
    // sessions can be told apart): what --database takes.
    const std::string& url() const { return url_; }
    const std::string& name() const { return name_; }

private:
    std::string base_, name_, url_;
};

}  // namespace lakeside::server
