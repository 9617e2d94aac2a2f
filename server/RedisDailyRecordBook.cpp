/*
 * Keeps the best catch of each fish for the current round in Redis, where several processes can
 * share it. Each change is one Lua script, which Redis runs without interleaving other commands.
 * All scripts but the clearing one first call roll(), so whichever call comes first after a
 * round's end turns its holders into messages and empties the records. Check also consults a small
 * local memory of known weights, guarded by seenMutex_, to spare Redis catches that cannot win.
 */
#include "server/RedisDailyRecordBook.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/json/JsonCodec.h"

namespace lakeside::server {

namespace {
// Every script starts with this: ARGV[1] the key prefix, ARGV[2] the time, ARGV[3] the round's
// length. The keys are made from the prefix, so one Redis may hold several games' state.
constexpr const char* kRoll = R"(
local P = ARGV[1]
local now = tonumber(ARGV[2])
local len = tonumber(ARGV[3])
local function roll()
  local e = tonumber(redis.call('GET', P .. 'records:end') or '0')
  if e ~= 0 and now < e then return e end
  local nxt = (math.floor(now / len) + 1) * len
  if e ~= 0 then
    local holders = redis.call('HGETALL', P .. 'records:holder')
    local fish = {}
    for i = 1, #holders, 2 do fish[#fish + 1] = {tonumber(holders[i]), holders[i], holders[i + 1]} end
    table.sort(fish, function(a, b) return a[1] < b[1] end)
    for _, f in ipairs(fish) do
      local w = redis.call('HGET', P .. 'records:weight', f[2])
      redis.call('RPUSH', P .. 'records:msgs:' .. f[3], f[2] .. '\t' .. w)
    end
  end
  redis.call('DEL', P .. 'records', P .. 'records:weight', P .. 'records:holder')
  redis.call('SET', P .. 'records:end', string.format('%d', nxt))
  return nxt
end
)";

// Puts roll() ahead of the body. It sets the end to the next multiple of the length: with length
// 100 and time 250, (floor(2.5) + 1) * 100 = 300. A time equal to the stored end already starts a
// new round.
RedisScript Script(const char* body) { return RedisScript(std::string(kRoll) + body); }

const RedisScript& TimesScript() {
    static const RedisScript s = Script("return roll()");
    return s;
}

const RedisScript& ListScript() {
    static const RedisScript s = Script("roll()\nreturn redis.call('HVALS', P .. 'records')");
    return s;
}

// ARGV[4] fish, ARGV[5] weight, ARGV[6] the row, ARGV[7] the player.
const RedisScript& TakeScript() {
    // Only a strictly heavier fish takes the record; a tie leaves the holder. The answer is {0,
    // standing weight, end} or {1, previous row, end}. A missing row is sent as false, which
    // arrives as nil, because a Lua nil would cut the array short before the end time.
    static const RedisScript s = Script(R"(
local e = roll()
local w = redis.call('HGET', P .. 'records:weight', ARGV[4])
if w and not (tonumber(ARGV[5]) > tonumber(w)) then return {0, w, e} end
local prev = redis.call('HGET', P .. 'records', ARGV[4])
redis.call('HSET', P .. 'records', ARGV[4], ARGV[6])
redis.call('HSET', P .. 'records:weight', ARGV[4], ARGV[5])
redis.call('HSET', P .. 'records:holder', ARGV[4], ARGV[7])
return {1, prev or false, e}
)");
    return s;
}

// ARGV[4] the player: the messages, remembered as sent.
const RedisScript& MessagesScript() {
    static const RedisScript s = Script(R"(
roll()
local l = redis.call('LRANGE', P .. 'records:msgs:' .. ARGV[4], 0, -1)
redis.call('DEL', P .. 'records:sent:' .. ARGV[4])
for _, v in ipairs(l) do redis.call('RPUSH', P .. 'records:sent:' .. ARGV[4], v) end
return l
)");
    return s;
}

// ARGV[4] the player: removes one message per one sent, leaving any that came since.
const RedisScript& ClearScript() {
    // If A and B were sent and C came later, one A and one B are removed and C stays. Equal
    // messages are counted, as each LREM removes a single copy.
    static const RedisScript s = Script(R"(
local sent = redis.call('LRANGE', P .. 'records:sent:' .. ARGV[4], 0, -1)
for _, v in ipairs(sent) do redis.call('LREM', P .. 'records:msgs:' .. ARGV[4], 1, v) end
redis.call('DEL', P .. 'records:sent:' .. ARGV[4])
return #sent
)");
    return s;
}

int Clamp32(long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

// The weight as the scripts compare it: every bit of the double.
std::string Exact(double w) {
    // Seventeen significant digits bring any finite double back unchanged; 0.1 is written as
    // 0.10000000000000001.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", w);
    return buf;
}
}  // namespace

RedisDailyRecordBook::RedisDailyRecordBook(RedisClient& redis, std::string prefix)
    : redis_(redis), prefix_(std::move(prefix)) {}

RedisReply RedisDailyRecordBook::Run(const RedisScript& script, int64_t now, RedisClient::Argv extra) {
    // These fill ARGV[1] to ARGV[3], so the first extra argument is ARGV[4], as the scripts
    // expect.
    RedisClient::Argv args{prefix_, std::to_string(now), std::to_string(kRoundSeconds)};
    for (auto& a : extra) args.push_back(std::move(a));
    return redis_.Eval(script, {}, args);
}

protocol::RecordsTime RedisDailyRecordBook::Times(int64_t now) {
    auto r = Run(TimesScript(), now, {});
    return {Clamp32(r.integer), Clamp32(now)};
}

void RedisDailyRecordBook::EndRoundIfDue(int64_t now) { Run(TimesScript(), now, {}); }

std::vector<protocol::RecordsEntry> RedisDailyRecordBook::Records(int64_t now) {
    auto r = Run(ListScript(), now, {});
    std::vector<protocol::RecordsEntry> out;
    for (auto& row : r.items)
        if (!row.nil()) out.push_back(json::FromText<protocol::RecordsEntry>(row.text));
    // HVALS answers in no fixed order, so sorting by fish keeps the list stable between calls.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.fishID < b.fishID; });
    return out;
}

std::vector<protocol::RecordsMessageEntry> RedisDailyRecordBook::Messages(const std::string& id, int64_t now) {
    auto r = Run(MessagesScript(), now, {id});
    std::vector<protocol::RecordsMessageEntry> out;
    for (auto& m : r.items) {
        auto tab = m.text.find('\t');
        // "12\t3.5" has its tab at index 2, giving fish 12 and weight 3.5; text without a tab is
        // skipped.
        if (tab == std::string::npos) continue;
        int fish = 0;
        std::from_chars(m.text.data(), m.text.data() + tab, fish);
        double weight = std::strtod(m.text.c_str() + tab + 1, nullptr);
        out.push_back({id, fish, static_cast<float>(weight)});
    }
    return out;
}

// This script never calls roll(), so "0" and "1" merely hold the places of the time and the
// length.
void RedisDailyRecordBook::ClearMessages(const std::string& id) { redis_.Eval(ClearScript(), {}, {prefix_, "0", "1", id}); }

// Within a round a record only rises, so a remembered weight may lag behind Redis but still serves
// as a lower bound. Answers can come back out of order between threads, hence the maximum.
void RedisDailyRecordBook::Saw(int64_t roundEnd, int fish, double weight) {
    std::lock_guard lock(seenMutex_);
    if (roundEnd != seenRoundEnd_) {
        if (roundEnd < seenRoundEnd_) return;  // an answer from before the round ended
        seen_.clear();
        seenRoundEnd_ = roundEnd;
    }
    double& w = seen_[fish];
    w = std::max(w, weight);
}

DailyRecordBook::Outcome RedisDailyRecordBook::Check(const Holder& who, const protocol::SendFishData& fish, int64_t now) {
    {
        std::lock_guard lock(seenMutex_);
        auto it = seen_.find(fish.fishID);
        // With 4.2 remembered, a catch of 4.0 returns without asking Redis. Once the round is over
        // the memory is ignored. The lock ends with this block, so no thread holds it across a
        // network call.
        if (now < seenRoundEnd_ && it != seen_.end() && !(fish.weight > it->second)) return {};
    }
    std::string row = json::ToText(protocol::RecordsEntry{who.id, who.name, who.country, fish.fishID, fish.weight,
                                                          fish.baitID, fish.mapID});
    auto r = Run(TakeScript(), now, {std::to_string(fish.fishID), Exact(fish.weight), std::move(row), who.id});
    if (r.items.size() < 3) return {};
    int64_t roundEnd = r.items[2].integer;
    if (r.items[0].integer != 1) {
        Saw(roundEnd, fish.fishID, std::strtod(r.items[1].text.c_str(), nullptr));
        return {};
    }
    Saw(roundEnd, fish.fishID, fish.weight);
    std::string previousId, previousName;
    // A nil row means the fish had no record this round, and the previous holder stays empty.
    if (r.items.size() > 1 && !r.items[1].nil()) {
        auto prev = json::FromText<protocol::RecordsEntry>(r.items[1].text);
        previousId = prev.playerID;
        previousName = prev.playerName;
    }
    return Taken(who, fish, previousId, previousName);
}

}  // namespace lakeside::server
