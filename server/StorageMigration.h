#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lakeside::server {

struct CopiedTable {
    std::string table;
    int64_t rows = 0;
    int64_t altered = 0;  // text values PostgreSQL cannot hold, copied with U+FFFD for the bad bytes
};

// Moves a server's SQLite file into PostgreSQL: every table the PostgreSQL schema has, with the
// columns both sides have, in one transaction (all or nothing). The file is only read.
class StorageMigration {
public:
    // Makes or upgrades the target's schema first. A target that already holds accounts is refused
    // unless `force`, which empties every table of it before the copy. Throws StorageError.
    static std::vector<CopiedTable> Copy(const std::string& sqliteFile, const std::string& postgresUrl, bool force);
};

}  // namespace lakeside::server
