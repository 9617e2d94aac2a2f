#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "server/RankingBoard.h"
#include "server/RedisClient.h"

namespace lakeside::server {

// The ranking shared by every process on one Redis: a sorted set whose score is the points
// (negated, so the lowest score ranks first) and whose member starts with the total weight in
// 16 hex digits that sort heavier first, then the id. Redis orders equal scores by member,
// byte by byte, which gives exactly the order of the in-process tree, and a page and a
// position each cost O(log n) there. A hash keeps each player's member, another the row text.
class RedisRankingBoard : public RankingBoard {
public:
    RedisRankingBoard(RedisClient& redis, std::string prefix);

    void Update(Row row) override;
    void UpdateMany(std::vector<Row> rows) override;
    void Remove(const std::string& id) override;
    void AppendPage(size_t offset, size_t limit, std::string& out) override;
    Place PlaceOf(const std::string& id) override;

    // The sorted-set member of a player: the weight's order key, then the id.
    static std::string Member(const std::string& id, double totalWeight);
    static std::string Score(int points);

private:
    RedisClient& redis_;
    std::string set_, members_, rows_;
};

}  // namespace lakeside::server
