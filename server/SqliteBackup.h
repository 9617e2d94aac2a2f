#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace lakeside::server {

// A consistent copy of the server's SQLite file, made while a server may be writing to it:
// SQLite's online backup copies one snapshot (a read transaction), so writers go on and the
// copy holds exactly what was committed when it began.
class SqliteBackup {
public:
    struct Result {
        int64_t pages = 0;
        int64_t bytes = 0;
    };

    // Copies `database` to `target`. The copy is written beside the target under a temporary
    // name, readable by its owner only (it holds the login hashes), and renamed into place once
    // whole, so a failure never leaves half a file. An existing target is kept unless
    // `replace`. Throws std::runtime_error with a message for the operator: no such database,
    // not readable, not a database, target exists, no room.
    static Result Copy(const std::string& database, const std::string& target, bool replace);
};

}  // namespace lakeside::server
