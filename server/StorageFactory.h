#pragma once
#include <memory>
#include <string>

#include "server/Storage.h"

namespace lakeside::server {

// The storage `--database` names: PostgreSQL for a postgresql:// URL, else a SQLite file.
class StorageFactory {
public:
    static std::unique_ptr<Storage> Open(const std::string& database);  // throws StorageError
};

}  // namespace lakeside::server
