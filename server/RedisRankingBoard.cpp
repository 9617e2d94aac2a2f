/*
 * Keeps the ranking in a sorted set and two hashes, which Lua scripts change or read together so
 * that they agree. Update and Remove only fill pending_ through Note; the Writer thread swaps that
 * map out, sends it with Write and advances done_, on which Sync waits. UpdateMany goes round that
 * queue and writes in the caller's thread. AppendPage and PlaceOf read Redis, so they can lag
 * behind noted changes. mutex_ guards the queue and its counters, pagesMutex_ the kept pages, and
 * neither is held during a Redis call.
 */
#include "server/RedisRankingBoard.h"

#include <bit>
#include <cmath>

namespace lakeside::server {

namespace {
const RedisScript& UpdateScript() {
    // The member contains the weight, so a new weight makes a new member. Unless the old one is
    // removed, the player would stand in the set twice.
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
    // Lua counts from 1, so string.sub from 17 drops the 16 weight digits and leaves the id. HMGET
    // without fields is an error, hence the early return for an empty page.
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

// writer_ is declared last, so the queue, the mutexes and the log exist before its thread starts
// using them.
RedisRankingBoard::RedisRankingBoard(RedisClient& redis, std::string prefix, std::shared_ptr<spdlog::logger> log)
    : redis_(redis),
      set_(prefix + "ranking"),
      members_(prefix + "ranking:member"),
      rows_(prefix + "ranking:row"),
      log_(std::move(log)),
      writer_([this] { Writer(); }) {}

RedisRankingBoard::~RedisRankingBoard() {
    Sync();  // what the last handlers changed
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void RedisRankingBoard::Note(const std::string& id, Change change) {
    {
        std::lock_guard lock(mutex_);
        // A later change replaces an unsent one, but noted_ counts both: two updates of one player
        // leave one entry and raise noted_ by 2.
        pending_[id] = std::move(change);
        ++noted_;
    }
    wake_.notify_one();
}

bool RedisRankingBoard::Sync(std::chrono::milliseconds limit) {
    {
        std::lock_guard pages(pagesMutex_);
        pages_.clear();  // what was read before the changes
    }
    std::unique_lock lock(mutex_);
    uint64_t upTo = noted_;
    return written_.wait_for(lock, limit, [&] { return done_ >= upTo || stopping_; });
}

void RedisRankingBoard::Write(std::unordered_map<std::string, Change>& batch) {
    // Loading both scripts in the same pipeline lets EVALSHA find them even after Redis restarted
    // and lost its script cache.
    std::vector<RedisClient::Argv> commands{{"SCRIPT", "LOAD", UpdateScript().source()},
                                            {"SCRIPT", "LOAD", RemoveScript().source()}};
    commands.reserve(batch.size() + 2);
    // With one entry per player the map's order does not matter. Values are copied, not moved,
    // because Writer puts the batch back when the pipeline throws.
    for (auto& [id, change] : batch) {
        if (change)
            commands.push_back({"EVALSHA", UpdateScript().sha1(), "3", set_, members_, rows_, id, Score(change->points),
                                Member(id, change->totalWeight), change->text});
        else
            commands.push_back({"EVALSHA", RemoveScript().sha1(), "3", set_, members_, rows_, id});
    }
    // A refused change is logged and counts as written; only a thrown RedisError makes Writer try
    // again.
    for (auto& reply : redis_.Pipeline(commands))
        if (reply.error() && log_) log_->error("redis refused a ranking change: {}", reply.text);
}

void RedisRankingBoard::Writer() {
    std::chrono::milliseconds pause{0};
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (stopping_ && pending_.empty()) return;
        std::unordered_map<std::string, Change> batch;
        batch.swap(pending_);
        // Read under the same lock as the swap, so upTo covers what was noted up to then and
        // nothing later.
        uint64_t upTo = noted_;
        lock.unlock();
        bool sent = true;
        try {
            Write(batch);
            pause = std::chrono::milliseconds(0);
        } catch (const RedisError& e) {
            sent = false;
            if (log_ && pause.count() == 0) log_->warn("ranking changes wait for redis: {}", e.what());
            // Failures in a row pause 50, 100, 200 ms and so on up to 2000. The pause is 0 only
            // before the first, so one outage logs one warning.
            pause = std::min(std::chrono::milliseconds(2000), std::max(std::chrono::milliseconds(50), pause * 2));
        }
        lock.lock();
        if (sent) {
            done_ = upTo;
            written_.notify_all();
            continue;
        }
        // Kept for the next try; a change noted meanwhile is newer and wins.
        for (auto& [id, change] : batch) pending_.try_emplace(id, std::move(change));
        if (stopping_) return;  // Redis is gone at shutdown: the storage places them again at start
        wake_.wait_for(lock, pause, [&] { return stopping_; });
    }
}

std::string RedisRankingBoard::Member(const std::string& id, double totalWeight) {
    // NaN would break the order, and -0 must tie with 0 as it does in the tree.
    if (totalWeight != totalWeight || totalWeight == 0) totalWeight = 0;
    // The IEEE bits made to sort as unsigned numbers, then turned round: heavier sorts first.
    uint64_t bits = std::bit_cast<uint64_t>(totalWeight);
    // Setting the top bit puts positive weights above negative ones, whose bits are inverted
    // because a larger magnitude means a smaller number. After the second inversion weight 1 gives
    // 400fffffffffffff and weight 2 gives 3fffffffffffffff, so 2 sorts first.
    bits = (bits & (uint64_t{1} << 63)) ? ~bits : bits | (uint64_t{1} << 63);
    bits = ~bits;
    static const char* hex = "0123456789abcdef";
    std::string m(16, '0');
    for (int i = 15; i >= 0; --i, bits >>= 4) m[size_t(i)] = hex[bits & 15];
    return m + id;
}

std::string RedisRankingBoard::Score(int points) { return std::to_string(-static_cast<int64_t>(points)); }

void RedisRankingBoard::Update(Row row) {
    // Copied first, since moving row into the Change would empty the string that Note's id refers
    // to.
    std::string id = row.id;
    Note(id, std::move(row));
}

void RedisRankingBoard::UpdateMany(std::vector<Row> rows) {
    // In one round trip per thousand: a start-up with many accounts must not take minutes.
    constexpr size_t kChunk = 1000;
    // 2500 rows go out as 1000, 1000 and 500. A refused row throws, and the chunks already sent
    // stay placed.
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

void RedisRankingBoard::Remove(const std::string& id) { Note(id, std::nullopt); }

void RedisRankingBoard::AppendPage(size_t offset, size_t limit, std::string& out) {
    // At offset 0 the end index, offset + limit - 1, would wrap round.
    if (limit == 0) return;
    constexpr auto kKeep = std::chrono::milliseconds(200);
    const uint64_t key = (static_cast<uint64_t>(offset) << 16) ^ limit;
    auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(pagesMutex_);
        auto it = pages_.find(key);
        if (it != pages_.end() && now - it->second.readAt < kKeep) {
            out += it->second.text;
            return;
        }
    }
    auto r = redis_.Eval(PageScript(), {set_, members_, rows_},
                         {std::to_string(offset), std::to_string(offset + limit - 1)});
    std::string text;
    for (auto& row : r.items) {
        // A member without row text comes back nil; skipping it before the comma is added keeps
        // the list well formed.
        if (row.nil()) continue;
        if (!text.empty()) text += ',';
        text += row.text;
    }
    out += text;
    std::lock_guard lock(pagesMutex_);
    if (pages_.size() > 512) pages_.clear();  // pages nobody asks for again
    pages_[key] = {std::move(text), now};
}

RankingBoard::Place RedisRankingBoard::PlaceOf(const std::string& id) {
    auto r = redis_.Eval(PlaceScript(), {set_, members_, rows_}, {id});
    Place p;
    if (r.items.size() >= 1) p.total = static_cast<size_t>(r.items[0].integer);
    // ZRANK counts from 0, so the first player gets 1. An unranked player has a nil here and keeps
    // Place's default position.
    if (r.items.size() >= 2 && r.items[1].type == RedisReply::Type::Integer)
        p.position = static_cast<size_t>(r.items[1].integer) + 1;
    return p;
}

}  // namespace lakeside::server
