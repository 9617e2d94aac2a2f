/*
 * The form of the database string alone picks the backend: whatever is not recognised as
 * PostgreSQL goes to SQLite as given.
 */
#include "server/StorageFactory.h"

#include "server/DatabaseUrl.h"
#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace lakeside::server {

std::unique_ptr<Storage> StorageFactory::Open(const std::string& database) {
    if (DatabaseUrl::IsPostgres(database)) return std::make_unique<PostgresStorage>(database);
    return std::make_unique<SqliteStorage>(database);
}

}  // namespace lakeside::server
