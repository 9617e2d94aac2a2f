#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace lakeside::server {

// Copies what the write-ahead log holds back into the database file on a thread and a
// connection of its own. Left to the writer, that copy and its disk syncs ran inside a commit
// every thousand pages, and every answer waiting for that commit waited for the disk too. The
// writer still ends the log now and then (at a much larger size), which then costs it little,
// as nearly everything is already copied.
class WalCheckpointer {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit WalCheckpointer(const std::string& path);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Pages the writer lets the log reach before it checkpoints and starts it again.
    static constexpr int kWriterCheckpointPages = 16384;

private:
    void Run();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lakeside::server
