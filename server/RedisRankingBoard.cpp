#include "server/RedisRankingBoard.h"

#include <bit>
#include <cmath>

namespace lakeside::server {

namespace {
const RedisScript& UpdateScript() {
    static const RedisScript s(R"(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old and old ~= ARGV[3] then redis.call('ZREM', KEYS[1], old) end
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[3])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
redis.call('HSET', KEYS[3], ARGV[1], ARGV[4])
return 1
)");
    return s;
}

const RedisScript& RemoveScript() {
    static const RedisScript s(R"(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old then redis.call('ZREM', KEYS[1], old) end
redis.call('HDEL', KEYS[2], ARGV[1])
redis.call('HDEL', KEYS[3], ARGV[1])
return 1
)");
    return s;
}

const RedisScript& PageScript() {
    static const RedisScript s(R"(
local m = redis.call('ZRANGE', KEYS[1], ARGV[1], ARGV[2])
if #m == 0 then return {} end
local ids = {}
for i, v in ipairs(m) do ids[i] = string.sub(v, 17) end
return redis.call('HMGET', KEYS[3], unpack(ids))
)");
    return s;
}

const RedisScript& PlaceScript() {
    static const RedisScript s(R"(
local total = redis.call('ZCARD', KEYS[1])
local m = redis.call('HGET', KEYS[2], ARGV[1])
local r = false
if m then r = redis.call('ZRANK', KEYS[1], m) end
return {total, r}
)");
    return s;
}
}  // namespace

RedisRankingBoard::RedisRankingBoard(RedisClient& redis, std::string prefix)
    : redis_(redis), set_(prefix + "ranking"), members_(prefix + "ranking:member"), rows_(prefix + "ranking:row") {}

std::string RedisRankingBoard::Member(const std::string& id, double totalWeight) {
    // NaN would break the order, and -0 must tie with 0 as it does in the tree.
    if (totalWeight != totalWeight || totalWeight == 0) totalWeight = 0;
    // The IEEE bits made to sort as unsigned numbers, then turned round: heavier sorts first.
    uint64_t bits = std::bit_cast<uint64_t>(totalWeight);
    bits = (bits & (uint64_t{1} << 63)) ? ~bits : bits | (uint64_t{1} << 63);
    bits = ~bits;
    static const char* hex = "0123456789abcdef";
    std::string m(16, '0');
    for (int i = 15; i >= 0; --i, bits >>= 4) m[size_t(i)] = hex[bits & 15];
    return m + id;
}

std::string RedisRankingBoard::Score(int points) { return std::to_string(-static_cast<int64_t>(points)); }

void RedisRankingBoard::Update(Row row) {
    redis_.Eval(UpdateScript(), {set_, members_, rows_},
                {row.id, Score(row.points), Member(row.id, row.totalWeight), std::move(row.text)});
}

void RedisRankingBoard::UpdateMany(std::vector<Row> rows) {
    // In one round trip per thousand: a start-up with many accounts must not take minutes.
    constexpr size_t kChunk = 1000;
    for (size_t start = 0; start < rows.size(); start += kChunk) {
        std::vector<RedisClient::Argv> batch{{"SCRIPT", "LOAD", UpdateScript().source()}};
        for (size_t i = start; i < std::min(rows.size(), start + kChunk); ++i) {
            Row& r = rows[i];
            batch.push_back({"EVALSHA", UpdateScript().sha1(), "3", set_, members_, rows_, r.id, Score(r.points),
                             Member(r.id, r.totalWeight), std::move(r.text)});
        }
        for (auto& reply : redis_.Pipeline(batch))
            if (reply.error()) throw RedisError("redis: placing the ranking failed: " + reply.text);
    }
}

void RedisRankingBoard::Remove(const std::string& id) { redis_.Eval(RemoveScript(), {set_, members_, rows_}, {id}); }

void RedisRankingBoard::AppendPage(size_t offset, size_t limit, std::string& out) {
    if (limit == 0) return;
    auto r = redis_.Eval(PageScript(), {set_, members_, rows_},
                         {std::to_string(offset), std::to_string(offset + limit - 1)});
    bool first = true;
    for (auto& row : r.items) {
        if (row.nil()) continue;
        if (!first) out += ',';
        out += row.text;
        first = false;
    }
}

RankingBoard::Place RedisRankingBoard::PlaceOf(const std::string& id) {
    auto r = redis_.Eval(PlaceScript(), {set_, members_, rows_}, {id});
    Place p;
    if (r.items.size() >= 1) p.total = static_cast<size_t>(r.items[0].integer);
    if (r.items.size() >= 2 && r.items[1].type == RedisReply::Type::Integer)
        p.position = static_cast<size_t>(r.items[1].integer) + 1;
    return p;
}

}  // namespace lakeside::server
