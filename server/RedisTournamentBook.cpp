/*
 * Keeps the latest public tournament in Redis: an operation builds an argument list, runs one Lua
 * script and turns the reply into the book's types. The scripts move a version on with every
 * change, and Latest sends the version it has cached, so an unchanged tournament costs a reply of
 * one item. Recent can answer from that cache without asking Redis, within the limits set by
 * pollAge_ and by ChangeMark, which the changing methods hold across their script. cacheMutex_
 * guards the cache and its times and is not held while a script runs.
 */
#include "server/RedisTournamentBook.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "server/RedisStanding.h"

namespace lakeside::server {

namespace {
// Every script starts with this: ARGV[1] the key prefix, ARGV[2] the tournament's id. A seat is
// one field of the seats hash, "seat rival coinsType fee joinedAt lastFish" and then its
// standing; the names and countries, which players choose, are in hashes of their own.
constexpr const char* kTournament = R"(
local P = ARGV[1]
local id = ARGV[2]
local T = P .. 'tour:' .. id
local SEATS, NAMES, COUNTRIES, PEOPLE = T .. ':seats', T .. ':names', T .. ':countries', T .. ':people'
local KEPT = 86400
local function is_latest() return redis.call('GET', P .. 'tour:latest') == id end
local function fields(from, to)
  local f = {}
  for i = from, to do f[#f + 1] = ARGV[i] end
  return f
end
-- A first version no earlier read of any tournament can have had (the book caches by it).
local function fresh_version()
  local now = redis.call('TIME')
  return now[1] .. string.format('%06d', tonumber(now[2]))
end
local function seat_read(text)
  local s = {}
  for x in string.gmatch(text, '%S+') do s[#s + 1] = tonumber(x) end
  return s
end
local function seat_text(s, st)
  return string.format('%d %d %d %d %d %d ', s[1], s[2], s[3], s[4], s[5], s[6]) .. st_text(st)
end
)";

// The order of the pieces matters: a Lua local is visible only to the code after it, seat_text
// calls st_text, and the bodies use the helpers of both.
RedisScript Script(const char* body) { return RedisScript(std::string(RedisStanding::Lua()) + kTournament + body); }

// The latest tournament: its version and count of seat changes, its record, its seats, and
// their names and countries. Only the version when that is ARGV[3] of tournament ARGV[2] (the
// caller has it already); no names when no seat changed since ARGV[4].
const RedisScript& LatestScript() {
    // The reply has one, four or six items. From a cached version 40 and seated 12, a catch gives
    // 41 and 12 and so four items, without names; a join gives 41 and 13 and so all six. ARGV[2]
    // is only the caller's cached id, so T is built again for the latest one; SEATS and NAMES
    // still belong to the old id and are not used here.
    static const RedisScript s = Script(R"(
local known = id
id = redis.call('GET', P .. 'tour:latest')
if not id then return false end
T = P .. 'tour:' .. id
local version = redis.call('HGET', T, 'version') or '0'
if id == known and version == ARGV[3] then return {version} end
local seated = redis.call('HGET', T, 'seated') or '0'
local out = {version, seated, redis.call('HGETALL', T), redis.call('HGETALL', T .. ':seats')}
if id ~= known or seated ~= ARGV[4] then
  out[5] = redis.call('HGETALL', T .. ':names')
  out[6] = redis.call('HGETALL', T .. ':countries')
end
return out
)");
    return s;
}

// ARGV[3] the player: the latest record's fields as RecordFields names them, its people, and
// whether the player has a seat.
const RedisScript& LookScript() {
    // HMGET answers in the order asked, and a field the hash lacks still keeps its place. Look
    // therefore reads by position, 0 to 11 for these fields and 12 for the seat flag, and a change
    // to this list needs the same change there.
    static const RedisScript s = Script(R"(
id = redis.call('GET', P .. 'tour:latest')
if not id then return false end
T = P .. 'tour:' .. id
local f = redis.call('HMGET', T, 'id', 'scheduleIndex', 'mapId', 'type', 'entryFee', 'maxParticipants', 'duration',
                     'weather', 'day', 'timeStart', 'settled', 'persons')
f[#f + 1] = tostring(redis.call('HEXISTS', T .. ':seats', ARGV[3]))
return f
)");
    return s;
}

// ARGV[3..] the record's fields. The one before is kept a day.
const RedisScript& StartScript() {
    // Ids have to grow: with 7 as the latest, a start of 7 or 5 writes nothing and returns 0, so
    // of two processes starting 8 only the first gets 1. Both counters begin at the server's clock
    // in microseconds: 1700000000 seconds and 42 microseconds give 1700000000000042, and later
    // changes add one to that.
    static const RedisScript s = Script(R"(
local before = redis.call('GET', P .. 'tour:latest')
if before and tonumber(before) >= tonumber(id) then return 0 end
redis.call('HSET', T, unpack(fields(3, #ARGV)))
redis.call('HSET', T, 'version', fresh_version(), 'seated', fresh_version())
redis.call('SET', P .. 'tour:latest', id)
if before then
  local B = P .. 'tour:' .. before
  for _, k in ipairs({B, B .. ':seats', B .. ':names', B .. ':countries', B .. ':people'}) do redis.call('EXPIRE', k, KEPT) end
end
return 1
)");
    return s;
}

// ARGV[3] how many record fields follow (names and values), then groups of five per seat:
// player, name, country, the seat's text, 1 for a rival.
const RedisScript& RestoreScript() {
    // Writes nothing when Redis already has this tournament or a later one. The next seat ends up
    // one above the highest seat, not at the number of seats, so the gaps of players who left stay
    // empty: seats 0, 1 and 4 give 5. Rivals get a seat but do not count in persons or PEOPLE.
    static const RedisScript s = Script(R"(
local before = redis.call('GET', P .. 'tour:latest')
if before and tonumber(before) >= tonumber(id) then return 0 end
local n = tonumber(ARGV[3])
redis.call('HSET', T, unpack(fields(4, 3 + n)))
local persons, nxt = 0, 0
for i = 4 + n, #ARGV, 5 do
  local player, seat = ARGV[i], seat_read(ARGV[i + 3])
  redis.call('HSET', SEATS, player, ARGV[i + 3])
  redis.call('HSET', NAMES, player, ARGV[i + 1])
  redis.call('HSET', COUNTRIES, player, ARGV[i + 2])
  if ARGV[i + 4] ~= '1' then
    persons = persons + 1
    redis.call('ZADD', PEOPLE, seat[1], player)
  end
  if seat[1] >= nxt then nxt = seat[1] + 1 end
end
redis.call('HSET', T, 'persons', persons, 'nextSeat', nxt, 'version', fresh_version(), 'seated', fresh_version())
redis.call('SET', P .. 'tour:latest', id)
return 1
)");
    return s;
}

// ARGV[3] player, [4] name, [5] country, [6] rival, [7] coins type, [8] fee, [9] joined,
// [10] the rival's seat, [11] the most people.
const RedisScript& JoinScript() {
    // Each refusal comes before the first write, so it leaves nothing half done. A person gets
    // whatever seat is next, and the limit counts people only. A rival must name the next seat:
    // when two processes each bring a different rival for seat 5, the first moves nextSeat to 6
    // and the second gets TAKEN. The joining time is also the first value of lastFish.
    static const RedisScript s = Script(R"(
if not is_latest() or redis.call('HGET', T, 'settled') == '1' then return {'ENDED', -1} end
local player = ARGV[3]
if redis.call('HEXISTS', SEATS, player) == 1 then return {'ALREADY_JOINED', -1} end
local seat = tonumber(redis.call('HGET', T, 'nextSeat') or '0')
local rival = ARGV[6] == '1'
if rival then
  if tonumber(ARGV[10]) ~= seat then return {'TAKEN', -1} end
else
  if tonumber(redis.call('HGET', T, 'persons') or '0') >= tonumber(ARGV[11]) then return {'FULL', -1} end
  redis.call('HINCRBY', T, 'persons', 1)
  redis.call('ZADD', PEOPLE, seat, player)
end
redis.call('HSET', T, 'nextSeat', seat + 1)
redis.call('HSET', SEATS, player,
           seat_text({seat, rival and 1 or 0, tonumber(ARGV[7]), tonumber(ARGV[8]), tonumber(ARGV[9]), tonumber(ARGV[9])},
                     st_read('')))
redis.call('HSET', NAMES, player, ARGV[4])
redis.call('HSET', COUNTRIES, player, ARGV[5])
redis.call('HINCRBY', T, 'version', 1)
redis.call('HINCRBY', T, 'seated', 1)
return {'', seat}
)");
    return s;
}

// ARGV[3] the player; a rival's seat is never given back.
const RedisScript& LeaveScript() {
    // The next seat is not lowered, so a number given back is not handed out again. Raising seated
    // as well as version makes the other processes read the names afresh.
    static const RedisScript s = Script(R"(
local player = ARGV[3]
local text = redis.call('HGET', SEATS, player)
if not is_latest() or not text or seat_read(text)[2] == 1 then return 0 end
redis.call('HDEL', SEATS, player)
redis.call('HDEL', NAMES, player)
redis.call('HDEL', COUNTRIES, player)
redis.call('ZREM', PEOPLE, player)
redis.call('HINCRBY', T, 'persons', -1)
redis.call('HINCRBY', T, 'version', 1)
redis.call('HINCRBY', T, 'seated', 1)
return 1
)");
    return s;
}

// ARGV[3] the player, [4] the fish, [5] its weight, [6] when, [7] the catches the seat must
// have (-1: any, and then only a person's). The standing, the name and the other people.
const RedisScript& CatchScript() {
    // Of the eleven numbers in a seat's text, 1 to 6 are the entry and 7 to 11 the standing. When
    // two processes land the same rival's fish with expected 3, the first makes the count 4 and
    // the second is refused. The time of the last fish only moves forward. Seated stays as it is,
    // because no name changes, so cached names remain usable.
    static const RedisScript s = Script(R"(
if not is_latest() or redis.call('HGET', T, 'settled') == '1' then return false end
local text = redis.call('HGET', SEATS, ARGV[3])
if not text then return false end
local s = seat_read(text)
local st = {s[7], s[8], s[9], s[10], s[11]}
local expected = tonumber(ARGV[7])
if expected >= 0 and st[1] ~= expected then return false end
if expected < 0 and s[2] == 1 then return false end
local at = tonumber(ARGV[6])
st_add(tonumber(redis.call('HGET', T, 'type')), st, tonumber(ARGV[4]), tonumber(ARGV[5]), at)
if at > s[6] then s[6] = at end
redis.call('HSET', SEATS, ARGV[3], seat_text(s, st))
redis.call('HINCRBY', T, 'catches', 1)
redis.call('HINCRBY', T, 'version', 1)
local out = {st_text(st), redis.call('HGET', NAMES, ARGV[3]) or ''}
for _, p in ipairs(redis.call('ZRANGE', PEOPLE, 0, -1)) do
  if p ~= ARGV[3] then out[#out + 1] = p end
end
return out
)");
    return s;
}

// ARGV[3] the fish counted in all when the places were decided.
const RedisScript& SettleScript() {
    // Places decided on 57 fish are refused with -1 once the count is 58, and nothing is written.
    // The settled flag is looked at first, so a second call gets 0 whatever count it brings.
    static const RedisScript s = Script(R"(
if redis.call('HGET', T, 'settled') == '1' then return 0 end
if tonumber(redis.call('HGET', T, 'catches') or '0') ~= tonumber(ARGV[3]) then return -1 end
redis.call('HSET', T, 'settled', '1')
redis.call('HINCRBY', T, 'version', 1)
return 1
)");
    return s;
}

std::string Num(int64_t v) { return std::to_string(v); }

// Names and values alternate as HSET takes them. The names are also those that Parse and
// LookScript ask for, so they have to change together.
RedisClient::Argv RecordFields(const TournamentRecord& t) {
    return {"id", Num(t.id), "scheduleIndex", Num(t.scheduleIndex), "mapId", Num(t.mapId), "type", Num(t.type),
            "entryFee", Num(t.entryFee), "maxParticipants", Num(t.maxParticipants), "duration", Num(t.duration),
            "weather", Num(t.weather), "day", Num(t.day), "timeStart", Num(t.timeStart),
            "settled", t.settled ? "1" : "0"};
}
}  // namespace

RedisTournamentBook::RedisTournamentBook(RedisClient& redis, std::string prefix, std::chrono::milliseconds pollAge)
    : redis_(redis), prefix_(std::move(prefix)), pollAge_(pollAge) {}

// Marks the change once its script has returned, so no read begun before it serves a poll.
struct RedisTournamentBook::ChangeMark {
    RedisTournamentBook& book;
    explicit ChangeMark(RedisTournamentBook& b) : book(b) {}
    // This runs after the return expression with the script call has been evaluated, and also when
    // that call throws: the change may have reached Redis although its answer was lost.
    ~ChangeMark() { book.Changed(); }
};

void RedisTournamentBook::Changed() {
    std::lock_guard lock(cacheMutex_);
    changedAt_ = std::chrono::steady_clock::now();
}

// A read begun at 100 ms does not serve a poll at 110 if a change of this process ended at 105,
// even with a pollAge_ of 1000. A change by another process can stay unseen for up to pollAge_;
// with a pollAge_ of zero each call goes to Latest.
std::optional<TournamentBook::Snapshot> RedisTournamentBook::Recent() {
    {
        // The lock has to end with this block, since Latest takes the same mutex and it is not
        // recursive.
        std::lock_guard lock(cacheMutex_);
        // Only a read begun after this process's last change has finished.
        if (cached_ && readAt_ > changedAt_ && std::chrono::steady_clock::now() - readAt_ < pollAge_) return *cached_;
    }
    return Latest();
}

// With the prefix put in front, the first argument a caller gives becomes ARGV[2]. The key list is
// empty because the scripts build their key names from the prefix and the id.
RedisReply RedisTournamentBook::Run(const RedisScript& script, RedisClient::Argv args) {
    args.insert(args.begin(), prefix_);
    return redis_.Eval(script, {}, args);
}

std::optional<TournamentBook::Snapshot> RedisTournamentBook::Latest() {
    for (int attempt = 0;; ++attempt) {
        // Taken before the script is sent, so that a change finishing during the call counts as
        // later than this read.
        auto asked = std::chrono::steady_clock::now();
        std::string knownId, knownVersion, knownSeated;
        {
            std::lock_guard lock(cacheMutex_);
            // The second attempt leaves the known values empty, which matches no tournament, so
            // its answer comes with the names and the loop ends there.
            if (cached_ && attempt == 0) {
                knownId = Num(cached_->t.id);
                knownVersion = cachedVersion_;
                knownSeated = cachedSeated_;
            }
        }
        auto reply = Run(LatestScript(), {knownId, knownVersion, knownSeated});
        if (reply.nil() || reply.items.empty()) return std::nullopt;
        std::lock_guard lock(cacheMutex_);
        // The cache may have moved while the lock was free. A short answer is relative to the
        // version that was sent: if this thread sent 40 and another has since stored 41, the
        // answer cannot be completed from the cache.
        bool sameCache = cached_ && Num(cached_->t.id) == knownId && cachedVersion_ == knownVersion;
        // Another thread read a newer one meanwhile: read it all once more.
        if (reply.items.size() < 6 && !sameCache && attempt == 0) continue;
        // Nothing changed since the last read: every seat as it was.
        if (reply.items.size() == 1) {
            // Another thread may have confirmed the same version with a read begun later, so the
            // time is not moved back.
            readAt_ = std::max(readAt_, asked);
            return *cached_;
        }
        // Without names in the answer the seats are the ones cached, with theirs.
        auto snap = Parse(reply, cached_ ? &*cached_ : nullptr);
        // When Parse finds no usable record this empties the cache, and the next call asks for
        // everything.
        cached_ = snap;
        cachedVersion_ = reply.items[0].text;
        cachedSeated_ = reply.items[1].text;
        readAt_ = asked;
        return snap;
    }
}

std::optional<TournamentBook::Snapshot> RedisTournamentBook::Parse(const RedisReply& reply, const Snapshot* named) {
    const RedisFields f = FieldsOf(reply.items[2]);
    Snapshot s;
    TournamentRecord& t = s.t;
    t.id = static_cast<int>(FieldNum(f, "id"));
    t.scheduleIndex = static_cast<int>(FieldNum(f, "scheduleIndex"));
    t.mapId = static_cast<int>(FieldNum(f, "mapId"));
    t.type = static_cast<int>(FieldNum(f, "type"));
    t.entryFee = static_cast<int>(FieldNum(f, "entryFee"));
    t.maxParticipants = static_cast<int>(FieldNum(f, "maxParticipants"));
    t.duration = static_cast<int>(FieldNum(f, "duration"));
    t.weather = static_cast<int>(FieldNum(f, "weather"));
    t.day = static_cast<int>(FieldNum(f, "day"));
    t.timeStart = FieldNum(f, "timeStart");
    t.settled = FieldNum(f, "settled") != 0;
    // A record whose id reads as 0 counts as no tournament, even when the latest pointer names
    // one.
    if (t.id == 0) return std::nullopt;
    if (reply.items.size() < 4) return s;
    RedisFields names, countries;
    if (reply.items.size() >= 6) {
        names = FieldsOf(reply.items[4]);
        countries = FieldsOf(reply.items[5]);
    } else if (named) {
        // Only seats that were in the earlier read can be named here, which is enough: the script
        // leaves the names out only while seated is unchanged.
        for (auto& seat : named->seats) {
            names[seat.entry.playerId] = seat.entry.playerName;
            countries[seat.entry.playerId] = seat.entry.country;
        }
    }
    const auto& seats = reply.items[3].items;
    // The hash arrives as a flat list, player then text: items 0 and 1 are one seat, 2 and 3 the
    // next.
    for (size_t i = 0; i + 1 < seats.size(); i += 2) {
        Seat seat;
        TournamentEntry& e = seat.entry;
        e.tournamentId = t.id;
        e.playerId = seats[i].text;
        e.playerName = FieldText(names, e.playerId);
        e.country = FieldText(countries, e.playerId);
        // In "5 0 1 200 1000 1040 3 7.5 12 4 1030" the first six numbers are seat 5, no rival,
        // coins type 1, fee 200, joined at 1000 and last fish at 1040. The parser then stands
        // after 1040, and RedisStanding::Read takes the rest as 3 catches with value 7.5.
        const char* p = seats[i + 1].text.c_str();
        char* end = nullptr;
        e.seat = static_cast<int>(std::strtol(p, &end, 10));
        e.rival = std::strtol(end, &end, 10) != 0;
        e.coinsType = static_cast<int>(std::strtol(end, &end, 10));
        e.fee = static_cast<int>(std::strtol(end, &end, 10));
        e.joinedAt = std::strtoll(end, &end, 10);
        seat.lastCatchAt = std::strtoll(end, &end, 10);
        auto& st = seat.standing;
        RedisStanding::Read(end, st);
        st.playerId = e.playerId;
        st.playerName = e.playerName;
        st.country = e.country;
        st.rival = e.rival;
        st.seat = e.seat;
        s.seats.push_back(std::move(seat));
    }
    // Redis promises no order for the fields of a hash, so the seats are put in order here.
    std::sort(s.seats.begin(), s.seats.end(), [](auto& x, auto& y) { return x.entry.seat < y.entry.seat; });
    return s;
}

bool RedisTournamentBook::Start(const TournamentRecord& t) {
    RedisClient::Argv a{Num(t.id)};
    for (auto& v : RecordFields(t)) a.push_back(std::move(v));
    for (const char* zero : {"persons", "nextSeat", "catches"}) {
        a.emplace_back(zero);
        a.emplace_back("0");
    }
    ChangeMark mark(*this);
    return Run(StartScript(), std::move(a)).integer == 1;
}

void RedisTournamentBook::Restore(const Snapshot& s) {
    RedisClient::Argv record = RecordFields(s.t);
    int catches = 0;
    // SettleScript compares against this total, so it is built again from the seats: 3, 0 and 4
    // catches give 7.
    for (auto& seat : s.seats) catches += seat.standing.catches;
    record.emplace_back("catches");
    record.push_back(Num(catches));
    // The size counts names and values separately, so twelve fields are sent as 24 and the script
    // finds the first seat at ARGV[28].
    RedisClient::Argv a{Num(s.t.id), Num(static_cast<int64_t>(record.size()))};
    for (auto& v : record) a.push_back(std::move(v));
    for (auto& seat : s.seats) {
        const TournamentEntry& e = seat.entry;
        // This has to match seat_text in the scripts: six whole numbers, then the standing, with
        // single spaces between.
        std::string text = Num(e.seat) + (e.rival ? " 1 " : " 0 ") + Num(e.coinsType) + " " + Num(e.fee) + " " +
                           Num(e.joinedAt) + " " + Num(seat.lastCatchAt) + " " + RedisStanding::Text(seat.standing);
        for (auto v : {e.playerId, e.playerName, e.country, text, std::string(e.rival ? "1" : "0")}) a.push_back(std::move(v));
    }
    ChangeMark mark(*this);
    Run(RestoreScript(), std::move(a));
}

// An empty result means joined, and e.seat then holds the seat given. Otherwise the result is the
// script's reason and e is unchanged. For a rival e.seat must hold the seat it expects on the way
// in; for a person that value is ignored.
std::string RedisTournamentBook::Join(TournamentEntry& e, int maxPersons) {
    ChangeMark mark(*this);
    auto reply = Run(JoinScript(), {Num(e.tournamentId), e.playerId, e.playerName, e.country, e.rival ? "1" : "0",
                                    Num(e.coinsType), Num(e.fee), Num(e.joinedAt), Num(e.seat), Num(maxPersons)});
    if (reply.items.size() < 2) throw RedisError("unexpected answer to a tournament join");
    if (!reply.items[0].text.empty()) return reply.items[0].text;
    e.seat = static_cast<int>(reply.items[1].integer);
    return {};
}

bool RedisTournamentBook::Leave(int tournamentId, const std::string& playerId) {
    ChangeMark mark(*this);
    return Run(LeaveScript(), {Num(tournamentId), playerId}).integer == 1;
}

std::optional<TournamentBook::Counted> RedisTournamentBook::AddCatch(int tournamentId, const std::string& playerId,
                                                                     int fishId, double weight, int64_t at,
                                                                     int expected) {
    ChangeMark mark(*this);
    // The weight travels with 17 significant digits, so Lua adds and compares the same double that
    // this process holds.
    auto reply = Run(CatchScript(), {Num(tournamentId), playerId, Num(fishId), RedisStanding::Exact(weight), Num(at),
                                     Num(expected)});
    // Every refusal of the script looks alike here: tournament over, no such seat, or a count
    // other than expected.
    if (reply.nil() || reply.items.size() < 2) return std::nullopt;
    Counted c;
    RedisStanding::Read(reply.items[0].text, c.standing);
    c.name = reply.items[1].text;
    for (size_t i = 2; i < reply.items.size(); ++i) c.others.push_back(std::move(reply.items[i].text));
    return c;
}

std::optional<TournamentBook::Brief> RedisTournamentBook::Look(const std::string& playerId) {
    // The "0" only fills the place of the id, which the script replaces with the latest one.
    auto reply = Run(LookScript(), {"0", playerId});
    if (reply.nil() || reply.items.size() < 13) return std::nullopt;
    auto n = [&](size_t i) { return std::strtoll(reply.items[i].text.c_str(), nullptr, 10); };
    Brief b;
    TournamentRecord& t = b.t;
    t.id = static_cast<int>(n(0));
    t.scheduleIndex = static_cast<int>(n(1));
    t.mapId = static_cast<int>(n(2));
    t.type = static_cast<int>(n(3));
    t.entryFee = static_cast<int>(n(4));
    t.maxParticipants = static_cast<int>(n(5));
    t.duration = static_cast<int>(n(6));
    t.weather = static_cast<int>(n(7));
    t.day = static_cast<int>(n(8));
    t.timeStart = n(9);
    t.settled = n(10) != 0;
    b.persons = static_cast<int>(n(11));
    b.joined = reply.items[12].text == "1";
    if (t.id == 0) return std::nullopt;
    return b;
}

TournamentBook::Settled RedisTournamentBook::Settle(int tournamentId, int catches) {
    ChangeMark mark(*this);
    auto r = Run(SettleScript(), {Num(tournamentId), Num(catches)}).integer;
    return r == 1 ? Settled::Now : r == 0 ? Settled::Already : Settled::FishCameMeanwhile;
}

}  // namespace lakeside::server
