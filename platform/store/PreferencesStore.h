#pragma once
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace lakeside {

// The store could not be opened; the message names the file and the cause.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Key -> text or integer, in one SQLite file. Each write is its own transaction in a
// write-ahead log, so a crash never leaves half a value behind.
class PreferencesStore {
public:
    // Opens or creates the file. A file that is not a database, or is damaged, is moved
    // aside with a timestamp and a fresh store is started; other failures throw StoreError.
    static std::unique_ptr<PreferencesStore> Open(const std::string& path);
    ~PreferencesStore();

    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    // Writes give false (and log the file and cause) when the store refuses them, e.g. a full disk.
    bool SetString(const std::string& key, const std::string& value);
    bool SetInt(const std::string& key, int value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    const std::string& path() const { return path_; }
    // Where a damaged file was moved at open, if one was.
    const std::string& movedAside() const { return movedAside_; }

private:
    PreferencesStore() = default;
    void Prepare();
    bool Run(sqlite3_stmt* st, const char* what, const std::string& key);

    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* setText_ = nullptr;
    sqlite3_stmt* setInt_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* delAll_ = nullptr;
};

}  // namespace lakeside
