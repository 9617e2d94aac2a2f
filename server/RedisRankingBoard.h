#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/RankingBoard.h"
#include "server/RedisClient.h"

namespace lakeside::server {

// The ranking shared by every process on one Redis: a sorted set whose score is the points
// (negated, so the lowest score ranks first) and whose member starts with the total weight in
// 16 hex digits that sort heavier first, then the id. Redis orders equal scores by member,
// byte by byte, which gives exactly the order of the in-process tree, and a page and a
// position each cost O(log n) there. A hash keeps each player's member, another the row text.
//
// Changes are written behind: the handlers only note the player's latest row, and a writer
// thread sends what has gathered in one pipelined round trip, so a busy player's many
// changes cost one update and no handler waits on Redis to change the ranking. What could
// not be sent (Redis away) is kept and sent again; the accounts in the storage stay the truth,
// and a start-up places them all again. A page read is kept for a fifth of a second, so the
// many games looking at the first pages cost one read each that long.
class RedisRankingBoard : public RankingBoard {
public:
    RedisRankingBoard(RedisClient& redis, std::string prefix, std::shared_ptr<spdlog::logger> log = nullptr);
    ~RedisRankingBoard() override;

    void Update(Row row) override;
    void UpdateMany(std::vector<Row> rows) override;
    void Remove(const std::string& id) override;
    void AppendPage(size_t offset, size_t limit, std::string& out) override;
    Place PlaceOf(const std::string& id) override;
    // Returns once every change noted before the call is in Redis (or Redis refused it), or
    // false after the limit (Redis away); pages read before are read again.
    bool Sync(std::chrono::milliseconds limit = std::chrono::seconds(5));

    // The sorted-set member of a player: the weight's order key, then the id.
    static std::string Member(const std::string& id, double totalWeight);
    static std::string Score(int points);

private:
    using Change = std::optional<Row>;  // none: the player leaves the ranking
    void Note(const std::string& id, Change change);
    void Write(std::unordered_map<std::string, Change>& batch);
    void Writer();

    RedisClient& redis_;
    std::string set_, members_, rows_;
    std::shared_ptr<spdlog::logger> log_;

    std::mutex pagesMutex_;
    struct Page {
        std::string text;
        std::chrono::steady_clock::time_point readAt;
    };
    std::unordered_map<uint64_t, Page> pages_;  // by offset and limit

    std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::unordered_map<std::string, Change> pending_;
    uint64_t noted_ = 0, done_ = 0;  // changes noted, and noted before the last finished write
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace lakeside::server
