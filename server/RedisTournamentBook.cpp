#include "server/RedisTournamentBook.h"

#include <cstdlib>
#include <map>

#include "server/RedisStanding.h"

namespace lakeside::server {

namespace {
// Every script starts with this: ARGV[1] the key prefix, ARGV[2] the tournament's id.
constexpr const char* kTournament = R"(
local P = ARGV[1]
local id = ARGV[2]
local T = P .. 'tour:' .. id
local SEATS = T .. ':seats'
local KEPT = 86400
local function seat_key(player) return T .. ':seat:' .. player end
local function is_latest() return redis.call('GET', P .. 'tour:latest') == id end
local function fields(from, to)
  local f = {}
  for i = from, to do f[#f + 1] = ARGV[i] end
  return f
end
)";

RedisScript Script(const char* body) { return RedisScript(std::string(kTournament) + RedisStanding::Lua() + body); }

// The latest tournament and every seat in seat order.
const RedisScript& LatestScript() {
    static const RedisScript s = Script(R"(
id = redis.call('GET', P .. 'tour:latest')
if not id then return false end
T = P .. 'tour:' .. id
local out = {redis.call('HGETALL', T)}
for _, player in ipairs(redis.call('ZRANGE', T .. ':seats', 0, -1)) do
  out[#out + 1] = redis.call('HGETALL', T .. ':seat:' .. player)
end
return out
)");
    return s;
}

// ARGV[3..] the record's fields. The one before is kept a day.
const RedisScript& StartScript() {
    static const RedisScript s = Script(R"(
local before = redis.call('GET', P .. 'tour:latest')
if before and tonumber(before) >= tonumber(id) then return 0 end
redis.call('HSET', T, unpack(fields(3, #ARGV)))
redis.call('SET', P .. 'tour:latest', id)
if before then
  local B = P .. 'tour:' .. before
  for _, player in ipairs(redis.call('ZRANGE', B .. ':seats', 0, -1)) do redis.call('EXPIRE', B .. ':seat:' .. player, KEPT) end
  redis.call('EXPIRE', B .. ':seats', KEPT)
  redis.call('EXPIRE', B, KEPT)
end
return 1
)");
    return s;
}

// ARGV[3] how many record fields follow (names and values), then groups of ten per seat:
// player, name, country, rival, coins type, fee, joined, seat, standing, last fish.
const RedisScript& RestoreScript() {
    static const RedisScript s = Script(R"(
local before = redis.call('GET', P .. 'tour:latest')
if before and tonumber(before) >= tonumber(id) then return 0 end
local n = tonumber(ARGV[3])
redis.call('HSET', T, unpack(fields(4, 3 + n)))
local persons, nxt = 0, 0
for i = 4 + n, #ARGV, 10 do
  local player = ARGV[i]
  redis.call('HSET', seat_key(player), 'playerId', player, 'name', ARGV[i + 1], 'country', ARGV[i + 2],
             'rival', ARGV[i + 3], 'coinsType', ARGV[i + 4], 'fee', ARGV[i + 5], 'joinedAt', ARGV[i + 6],
             'seat', ARGV[i + 7], 'st', ARGV[i + 8], 'last', ARGV[i + 9])
  redis.call('ZADD', SEATS, ARGV[i + 7], player)
  if ARGV[i + 3] ~= '1' then persons = persons + 1 end
  if tonumber(ARGV[i + 7]) >= nxt then nxt = tonumber(ARGV[i + 7]) + 1 end
end
redis.call('HSET', T, 'persons', persons, 'nextSeat', nxt)
redis.call('SET', P .. 'tour:latest', id)
return 1
)");
    return s;
}

// ARGV[3] player, [4] name, [5] country, [6] rival, [7] coins type, [8] fee, [9] joined,
// [10] the rival's seat, [11] the most people.
const RedisScript& JoinScript() {
    static const RedisScript s = Script(R"(
if not is_latest() or redis.call('HGET', T, 'settled') == '1' then return {'ENDED', -1} end
local player = ARGV[3]
if redis.call('ZSCORE', SEATS, player) then return {'ALREADY_JOINED', -1} end
local nxt = tonumber(redis.call('HGET', T, 'nextSeat') or '0')
local seat = nxt
if ARGV[6] == '1' then
  if tonumber(ARGV[10]) ~= nxt then return {'TAKEN', -1} end
else
  if tonumber(redis.call('HGET', T, 'persons') or '0') >= tonumber(ARGV[11]) then return {'FULL', -1} end
  redis.call('HINCRBY', T, 'persons', 1)
end
redis.call('HSET', T, 'nextSeat', seat + 1)
redis.call('ZADD', SEATS, seat, player)
redis.call('HSET', seat_key(player), 'playerId', player, 'name', ARGV[4], 'country', ARGV[5], 'rival', ARGV[6],
           'coinsType', ARGV[7], 'fee', ARGV[8], 'joinedAt', ARGV[9], 'seat', seat, 'st', '', 'last', ARGV[9])
return {'', seat}
)");
    return s;
}

// ARGV[3] the player; a rival's seat is never given back.
const RedisScript& LeaveScript() {
    static const RedisScript s = Script(R"(
local player = ARGV[3]
if not redis.call('ZSCORE', SEATS, player) or redis.call('HGET', seat_key(player), 'rival') == '1' then return 0 end
redis.call('ZREM', SEATS, player)
redis.call('DEL', seat_key(player))
redis.call('HINCRBY', T, 'persons', -1)
return 1
)");
    return s;
}

// ARGV[3] the player, [4] the fish, [5] its weight, [6] when, [7] the catches the seat must
// have (-1: any).
const RedisScript& CatchScript() {
    static const RedisScript s = Script(R"(
if not is_latest() or redis.call('HGET', T, 'settled') == '1' then return false end
local k = seat_key(ARGV[3])
local f = redis.call('HMGET', k, 'st', 'last', 'seat')
if not f[3] then return false end
local t = st_read(f[1])
local expected = tonumber(ARGV[7])
if expected >= 0 and t[1] ~= expected then return false end
local at = tonumber(ARGV[6])
st_add(tonumber(redis.call('HGET', T, 'type')), t, tonumber(ARGV[4]), tonumber(ARGV[5]), at)
local text = st_text(t)
redis.call('HSET', k, 'st', text)
if at > tonumber(f[2] or '0') then redis.call('HSET', k, 'last', ARGV[6]) end
redis.call('HINCRBY', T, 'catches', 1)
return text
)");
    return s;
}

// ARGV[3] the fish counted in all when the places were decided.
const RedisScript& SettleScript() {
    static const RedisScript s = Script(R"(
if redis.call('HGET', T, 'settled') == '1' then return 0 end
if tonumber(redis.call('HGET', T, 'catches') or '0') ~= tonumber(ARGV[3]) then return -1 end
redis.call('HSET', T, 'settled', '1')
return 1
)");
    return s;
}

std::string Num(int64_t v) { return std::to_string(v); }

std::map<std::string, std::string> Fields(const RedisReply& hash) {
    std::map<std::string, std::string> f;
    for (size_t i = 0; i + 1 < hash.items.size(); i += 2) f[hash.items[i].text] = hash.items[i + 1].text;
    return f;
}

int64_t NumOf(const std::map<std::string, std::string>& f, const char* name) {
    auto it = f.find(name);
    return it == f.end() ? 0 : std::strtoll(it->second.c_str(), nullptr, 10);
}

std::string TextOf(const std::map<std::string, std::string>& f, const char* name) {
    auto it = f.find(name);
    return it == f.end() ? std::string() : it->second;
}

RedisClient::Argv RecordFields(const TournamentRecord& t) {
    return {"id", Num(t.id), "scheduleIndex", Num(t.scheduleIndex), "mapId", Num(t.mapId), "type", Num(t.type),
            "entryFee", Num(t.entryFee), "maxParticipants", Num(t.maxParticipants), "duration", Num(t.duration),
            "weather", Num(t.weather), "day", Num(t.day), "timeStart", Num(t.timeStart),
            "settled", t.settled ? "1" : "0"};
}
}  // namespace

RedisTournamentBook::RedisTournamentBook(RedisClient& redis, std::string prefix)
    : redis_(redis), prefix_(std::move(prefix)) {}

RedisReply RedisTournamentBook::Run(const RedisScript& script, RedisClient::Argv args) {
    args.insert(args.begin(), prefix_);
    return redis_.Eval(script, {}, args);
}

std::optional<TournamentBook::Snapshot> RedisTournamentBook::Latest() {
    auto reply = Run(LatestScript(), {"0"});
    if (reply.nil() || reply.items.empty()) return std::nullopt;
    auto f = Fields(reply.items[0]);
    Snapshot s;
    TournamentRecord& t = s.t;
    t.id = static_cast<int>(NumOf(f, "id"));
    t.scheduleIndex = static_cast<int>(NumOf(f, "scheduleIndex"));
    t.mapId = static_cast<int>(NumOf(f, "mapId"));
    t.type = static_cast<int>(NumOf(f, "type"));
    t.entryFee = static_cast<int>(NumOf(f, "entryFee"));
    t.maxParticipants = static_cast<int>(NumOf(f, "maxParticipants"));
    t.duration = static_cast<int>(NumOf(f, "duration"));
    t.weather = static_cast<int>(NumOf(f, "weather"));
    t.day = static_cast<int>(NumOf(f, "day"));
    t.timeStart = NumOf(f, "timeStart");
    t.settled = NumOf(f, "settled") != 0;
    if (t.id == 0) return std::nullopt;
    for (size_t i = 1; i < reply.items.size(); ++i) {
        auto g = Fields(reply.items[i]);
        Seat seat;
        TournamentEntry& e = seat.entry;
        e.tournamentId = t.id;
        e.playerId = TextOf(g, "playerId");
        e.playerName = TextOf(g, "name");
        e.country = TextOf(g, "country");
        e.rival = NumOf(g, "rival") != 0;
        e.coinsType = static_cast<int>(NumOf(g, "coinsType"));
        e.fee = static_cast<int>(NumOf(g, "fee"));
        e.joinedAt = NumOf(g, "joinedAt");
        e.seat = static_cast<int>(NumOf(g, "seat"));
        auto& st = seat.standing;
        st.playerId = e.playerId;
        st.playerName = e.playerName;
        st.country = e.country;
        st.rival = e.rival;
        st.seat = e.seat;
        RedisStanding::Read(TextOf(g, "st"), st);
        seat.lastCatchAt = NumOf(g, "last");
        s.seats.push_back(std::move(seat));
    }
    return s;
}

bool RedisTournamentBook::Start(const TournamentRecord& t) {
    RedisClient::Argv a{Num(t.id)};
    for (auto& v : RecordFields(t)) a.push_back(std::move(v));
    for (const char* zero : {"persons", "nextSeat", "catches"}) {
        a.emplace_back(zero);
        a.emplace_back("0");
    }
    return Run(StartScript(), std::move(a)).integer == 1;
}

void RedisTournamentBook::Restore(const Snapshot& s) {
    RedisClient::Argv record = RecordFields(s.t);
    int catches = 0;
    for (auto& seat : s.seats) catches += seat.standing.catches;
    record.emplace_back("catches");
    record.push_back(Num(catches));
    RedisClient::Argv a{Num(s.t.id), Num(static_cast<int64_t>(record.size()))};
    for (auto& v : record) a.push_back(std::move(v));
    for (auto& seat : s.seats) {
        const TournamentEntry& e = seat.entry;
        for (auto v : {e.playerId, e.playerName, e.country, std::string(e.rival ? "1" : "0"), Num(e.coinsType),
                       Num(e.fee), Num(e.joinedAt), Num(e.seat), RedisStanding::Text(seat.standing),
                       Num(seat.lastCatchAt)})
            a.push_back(std::move(v));
    }
    Run(RestoreScript(), std::move(a));
}

std::string RedisTournamentBook::Join(TournamentEntry& e, int maxPersons) {
    auto reply = Run(JoinScript(), {Num(e.tournamentId), e.playerId, e.playerName, e.country, e.rival ? "1" : "0",
                                    Num(e.coinsType), Num(e.fee), Num(e.joinedAt), Num(e.seat), Num(maxPersons)});
    if (reply.items.size() < 2) throw RedisError("unexpected answer to a tournament join");
    if (!reply.items[0].text.empty()) return reply.items[0].text;
    e.seat = static_cast<int>(reply.items[1].integer);
    return {};
}

bool RedisTournamentBook::Leave(int tournamentId, const std::string& playerId) {
    return Run(LeaveScript(), {Num(tournamentId), playerId}).integer == 1;
}

std::optional<TournamentScoring::Standing> RedisTournamentBook::AddCatch(int tournamentId, const std::string& playerId,
                                                                        int fishId, double weight, int64_t at,
                                                                        int expected) {
    auto reply = Run(CatchScript(), {Num(tournamentId), playerId, Num(fishId), RedisStanding::Exact(weight), Num(at),
                                     Num(expected)});
    if (reply.nil()) return std::nullopt;
    TournamentScoring::Standing s;
    RedisStanding::Read(reply.text, s);
    return s;
}

TournamentBook::Settled RedisTournamentBook::Settle(int tournamentId, int catches) {
    auto r = Run(SettleScript(), {Num(tournamentId), Num(catches)}).integer;
    return r == 1 ? Settled::Now : r == 0 ? Settled::Already : Settled::FishCameMeanwhile;
}

}  // namespace lakeside::server
