/*
 * Keeps tournament rooms in Redis as one hash each, with sorted sets of the open and the live
 * rooms, a pointer from player to room and a set of refunds due per player. Apart from Find, which
 * reads a hash directly, the public methods lay out arguments, Run puts the prefix in front, and
 * one Lua script tests the state and changes hash and indexes in a single step, so processes
 * cannot interleave. State 0 is open, 1 running, anything higher finished. A room goes from Open
 * through Seat and AddCatch to Settle, or from Open to Close. FromHash turns the returned hashes
 * into records.
 */
#include "server/RedisRoomBook.h"

#include <cstdlib>
#include <map>

#include "server/RedisStanding.h"

namespace lakeside::server {

namespace {
// Every script starts with this: ARGV[1] the key prefix, ARGV[2] the room's id.
constexpr const char* kRoom = R"(
local P = ARGV[1]
local id = ARGV[2]
local K = P .. 'room:' .. id
local KEPT = 86400
local function room_key(i) return P .. 'room:' .. i end
-- The player's open or running room; a pointer left at a finished one counts for nothing.
local function live_room_of(player)
  local i = redis.call('GET', P .. 'rooms:of:' .. player)
  if not i then return false end
  local f = redis.call('HMGET', room_key(i), 'state', 'creatorId', 'opponentId')
  if (f[1] == '0' and f[2] == player) or (f[1] == '1' and (f[2] == player or f[3] == player)) then return i end
  return false
end
local function release(player)
  if player and player ~= '' and redis.call('GET', P .. 'rooms:of:' .. player) == id then
    redis.call('DEL', P .. 'rooms:of:' .. player)
  end
end
local function fields(from)
  local f = {}
  for i = from, #ARGV do f[#f + 1] = ARGV[i] end
  return f
end
)";

// A Lua local exists only after its declaration, so the helpers and the standing functions must
// come before the body that calls them. kRoom joins ARGV[2] into K at once, so a script needs that
// argument even when it concerns no single room.
RedisScript Script(const char* body) { return RedisScript(std::string(kRoom) + RedisStanding::Lua() + body); }

// ARGV[3] the creator, then the room's fields.
const RedisScript& OpenScript() {
    // Test and writes are one script, so of two opens by the same creator at once the second
    // returns 0. The id is the score as well, which makes both sorted sets run from the lowest id
    // up.
    static const RedisScript s = Script(R"(
if live_room_of(ARGV[3]) then return 0 end
if redis.call('EXISTS', K) == 1 then
  return redis.error_reply('room ' .. id .. ' is in Redis already: the processes must share one database')
end
redis.call('HSET', K, unpack(fields(4)))
redis.call('ZADD', P .. 'rooms:open', id, id)
redis.call('ZADD', P .. 'rooms:live', id, id)
redis.call('SET', P .. 'rooms:of:' .. ARGV[3], id)
return 1
)");
    return s;
}

// ARGV[3] the opponent, ARGV[4] 1 for a rival, then the fields the seat changes.
const RedisScript& SeatScript() {
    // The live_room_of test also keeps creators out of their own room, as their pointer leads to
    // it. A rival skips the test and gets no pointer, so the same rival can sit in many rooms. The
    // room leaves rooms:open but stays in rooms:live, where Ticking finds it.
    static const RedisScript s = Script(R"(
local f = redis.call('HMGET', K, 'state', 'opponentId')
if f[1] ~= '0' or (f[2] and f[2] ~= '') then return 0 end
if ARGV[4] ~= '1' and live_room_of(ARGV[3]) then return 0 end
redis.call('HSET', K, unpack(fields(5)))
redis.call('ZREM', P .. 'rooms:open', id)
if ARGV[4] ~= '1' then redis.call('SET', P .. 'rooms:of:' .. ARGV[3], id) end
return 1
)");
    return s;
}

// ARGV[3] the new state, ARGV[4] 1 when the refund is still to be told.
const RedisScript& CloseScript() {
    // This is the same condition as in SeatScript, so when a join and a close meet, whichever
    // script runs first wins and the other returns 0. A hash with a refund due gets no expiry,
    // because RefundsScript must still find it; otherwise it goes after KEPT, 86400 seconds or one
    // day.
    static const RedisScript s = Script(R"(
local f = redis.call('HMGET', K, 'state', 'opponentId', 'creatorId')
if f[1] ~= '0' or (f[2] and f[2] ~= '') then return 0 end
redis.call('ZREM', P .. 'rooms:open', id)
redis.call('ZREM', P .. 'rooms:live', id)
release(f[3])
redis.call('HSET', K, 'state', ARGV[3], 'refundDue', ARGV[4])
if ARGV[4] == '1' then redis.call('SADD', P .. 'rooms:refunds:' .. f[3], id)
else redis.call('EXPIRE', K, KEPT) end
return 1
)");
    return s;
}

// ARGV[3] the side, ARGV[4] the fish, ARGV[5] its weight, ARGV[6] when, ARGV[7] the catches
// the side must have (-1: any).
const RedisScript& CatchScript() {
    // The standing is read, extended and stored inside the script, so two catches at once cannot
    // overwrite each other. With ARGV[7] at 3 the catch is refused unless the side has exactly 3
    // catches. lastRival moves only forward, and only for side 1 of a room whose opponent is a
    // rival.
    static const RedisScript s = Script(R"(
local side = 'side' .. ARGV[3]
local f = redis.call('HMGET', K, 'state', 'task', side, 'opponentRival', 'lastRival')
if f[1] ~= '1' then return false end
local t = st_read(f[3])
local expected = tonumber(ARGV[7])
if expected >= 0 and t[1] ~= expected then return false end
local at = tonumber(ARGV[6])
st_add(tonumber(f[2]), t, tonumber(ARGV[4]), tonumber(ARGV[5]), at)
local text = st_text(t)
redis.call('HSET', K, side, text)
if ARGV[3] == '1' and f[4] == '1' and at > tonumber(f[5] or '0') then redis.call('HSET', K, 'lastRival', ARGV[6]) end
return text
)");
    return s;
}

// ARGV[3] the winner, ARGV[4] the prize, ARGV[5] and ARGV[6] the catches it was decided on.
const RedisScript& SettleScript() {
    // If the winner was worked out from 4 and 6 catches and another catch has landed since, the
    // counts differ, 0 is returned and the room stays running. Once the state is 2, CatchScript
    // takes nothing more. release deletes a pointer only if it still names this room, so a
    // player's newer room is not lost.
    static const RedisScript s = Script(R"(
local f = redis.call('HMGET', K, 'state', 'side0', 'side1', 'creatorId', 'opponentId')
if f[1] ~= '1' then return 0 end
if st_read(f[2])[1] ~= tonumber(ARGV[5]) or st_read(f[3])[1] ~= tonumber(ARGV[6]) then return 0 end
redis.call('ZREM', P .. 'rooms:live', id)
release(f[4])
release(f[5])
redis.call('HSET', K, 'state', '2', 'winnerId', ARGV[3], 'prize', ARGV[4])
redis.call('EXPIRE', K, KEPT)
return 1
)");
    return s;
}

// ARGV[2] the player: the rooms whose refund is due, each handed over once.
const RedisScript& RefundsScript() {
    // Here id holds a player, so K is not used. Clearing refundDue in the same script that returns
    // the room means two processes asking at once cannot both get it. The day until expiry starts
    // only now.
    static const RedisScript s = Script(R"(
local set = P .. 'rooms:refunds:' .. id
local ids = redis.call('SMEMBERS', set)
redis.call('DEL', set)
local out = {}
for _, i in ipairs(ids) do
  local k = room_key(i)
  if redis.call('HGET', k, 'refundDue') == '1' then
    redis.call('HSET', k, 'refundDue', '0')
    redis.call('EXPIRE', k, KEPT)
    out[#out + 1] = redis.call('HGETALL', k)
  end
end
return out
)");
    return s;
}

// Every open and running room.
const RedisScript& TickingScript() {
    // A room whose hash is gone is dropped from rooms:live on the way, so the set does not keep
    // dead ids.
    static const RedisScript s = Script(R"(
local out = {}
for _, i in ipairs(redis.call('ZRANGE', P .. 'rooms:live', 0, -1)) do
  local h = redis.call('HGETALL', room_key(i))
  if #h == 0 then redis.call('ZREM', P .. 'rooms:live', i) else out[#out + 1] = h end
end
return out
)");
    return s;
}

// ARGV[2] the player, ARGV[3] the level, ARGV[4] the most others' rooms.
const RedisScript& ListScript() {
    // The player's own room comes first and is not counted in n, so a limit of 20 can return 21
    // rooms. Both level bounds are inclusive, and an invitedId of -1 or empty admits anyone. For a
    // missing hash the state test fails first, so tonumber never sees the absent levels.
    static const RedisScript s = Script(R"(
local player, level, most = id, tonumber(ARGV[3]), tonumber(ARGV[4])
local out = {}
local mine = live_room_of(player)
if mine then out[#out + 1] = redis.call('HGETALL', room_key(mine)) end
local n = 0
for _, i in ipairs(redis.call('ZRANGE', P .. 'rooms:open', 0, -1)) do
  if n >= most then break end
  if i ~= mine then
    local f = redis.call('HMGET', room_key(i), 'state', 'creatorId', 'minLevel', 'maxLevel', 'invitedId')
    if f[1] == '0' and f[2] ~= player and level >= tonumber(f[3]) and level <= tonumber(f[4]) and
       (f[5] == '-1' or f[5] == '' or f[5] == player) then
      out[#out + 1] = redis.call('HGETALL', room_key(i))
      n = n + 1
    end
  end
end
return out
)");
    return s;
}

// ARGV[3] the state, ARGV[4] the creator, ARGV[5] the opponent (empty: none or a rival),
// ARGV[6] 1 when its refund is due, then the fields.
const RedisScript& RestoreScript() {
    // A room already in Redis is left as it is, since it may have moved on from what the caller
    // holds. Finished rooms get no pointers and enter neither sorted set; one with a refund due
    // still joins its creator's refund set.
    static const RedisScript s = Script(R"(
if redis.call('EXISTS', K) == 1 then return 0 end
redis.call('HSET', K, unpack(fields(7)))
if ARGV[3] == '0' then redis.call('ZADD', P .. 'rooms:open', id, id) end
if ARGV[3] == '0' or ARGV[3] == '1' then
  redis.call('ZADD', P .. 'rooms:live', id, id)
  redis.call('SET', P .. 'rooms:of:' .. ARGV[4], id)
  if ARGV[5] ~= '' then redis.call('SET', P .. 'rooms:of:' .. ARGV[5], id) end
end
if ARGV[6] == '1' then redis.call('SADD', P .. 'rooms:refunds:' .. ARGV[4], id) end
return 1
)");
    return s;
}

// The scripts compare flags as the texts '1' and '0', so no other spelling would work.
const char* Flag(bool b) { return b ? "1" : "0"; }
std::string Num(int64_t v) { return std::to_string(v); }

// Appends name and value pairs behind the script's positional arguments, so those must be in the
// list already. The names must match the ones FromHash and the scripts read; side0, side1 and
// lastRival are not part of a RoomRecord and are not written here.
void AddRecord(const RoomRecord& r, RedisClient::Argv& a) {
    auto put = [&](const char* name, std::string value) {
        a.emplace_back(name);
        a.push_back(std::move(value));
    };
    put("id", Num(r.id));
    put("creatorId", r.creatorId);
    put("creatorName", r.creatorName);
    put("creatorLevel", Num(r.creatorLevel));
    put("mapId", Num(r.mapId));
    put("task", Num(r.task));
    put("method", Num(r.method));
    put("fee", Num(r.fee));
    put("duration", Num(r.duration));
    put("minLevel", Num(r.minLevel));
    put("maxLevel", Num(r.maxLevel));
    put("weather", Num(r.weather));
    put("day", Num(r.day));
    put("invitedId", r.invitedId);
    put("opponentId", r.opponentId);
    put("opponentName", r.opponentName);
    put("opponentLevel", Num(r.opponentLevel));
    put("opponentRival", Flag(r.opponentRival));
    put("creatorFee", Num(r.creatorFee));
    put("creatorPaid", Flag(r.creatorPaidOnServer));
    put("opponentCoinsType", Num(r.opponentCoinsType));
    put("opponentFee", Num(r.opponentFee));
    put("opponentPaid", Flag(r.opponentPaidOnServer));
    put("created", Num(r.created));
    put("started", Num(r.started));
    put("state", Num(r.state));
    put("winnerId", r.winnerId);
    put("prize", Num(r.prize));
    put("refundDue", Flag(r.refundDue));
}

// What a join or a rival changes.
void AddSeat(const RoomRecord& r, RedisClient::Argv& a) {
    // Only these fields are sent, so the rest of the hash stays as opened. SeatScript sets no
    // state of its own: r must already carry the new state and start time. lastRival begins at the
    // start time, and later rival catches move it on.
    for (auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
             {"opponentId", r.opponentId},
             {"opponentName", r.opponentName},
             {"opponentLevel", Num(r.opponentLevel)},
             {"opponentRival", Flag(r.opponentRival)},
             {"opponentCoinsType", Num(r.opponentCoinsType)},
             {"opponentFee", Num(r.opponentFee)},
             {"opponentPaid", Flag(r.opponentPaidOnServer)},
             {"started", Num(r.started)},
             {"lastRival", Num(r.started)},
             {"state", Num(r.state)}}) {
        a.emplace_back(name);
        a.push_back(value);
    }
}

// The reverse of AddRecord, with the two standings and lastRival on top. It takes an HGETALL
// reply, whether read directly or nested in a script's list. A new field must be added both here
// and in AddRecord.
RoomBook::Live FromHash(const RedisReply& hash) {
    const RedisFields f = FieldsOf(hash);
    auto text = [&](const char* n) { return FieldText(f, n); };
    auto num = [&](const char* n) { return FieldNum(f, n); };
    auto i32 = [&](const char* n) { return static_cast<int>(num(n)); };
    RoomBook::Live live;
    RoomRecord& r = live.r;
    r.id = i32("id");
    r.creatorId = text("creatorId");
    r.creatorName = text("creatorName");
    r.creatorLevel = i32("creatorLevel");
    r.mapId = i32("mapId");
    r.task = i32("task");
    r.method = i32("method");
    r.fee = i32("fee");
    r.duration = i32("duration");
    r.minLevel = i32("minLevel");
    r.maxLevel = i32("maxLevel");
    r.weather = i32("weather");
    r.day = i32("day");
    r.invitedId = text("invitedId");
    r.opponentId = text("opponentId");
    r.opponentName = text("opponentName");
    r.opponentLevel = i32("opponentLevel");
    r.opponentRival = num("opponentRival") != 0;
    r.creatorFee = i32("creatorFee");
    r.creatorPaidOnServer = num("creatorPaid") != 0;
    r.opponentCoinsType = i32("opponentCoinsType");
    r.opponentFee = i32("opponentFee");
    r.opponentPaidOnServer = num("opponentPaid") != 0;
    // Times stay 64 bits wide and so bypass i32, which would cut them.
    r.created = num("created");
    r.started = num("started");
    r.state = i32("state");
    r.winnerId = text("winnerId");
    r.prize = i32("prize");
    r.refundDue = num("refundDue") != 0;
    RedisStanding::Read(text("side0"), live.sides[0]);
    RedisStanding::Read(text("side1"), live.sides[1]);
    live.lastRivalCatch = num("lastRival");
    return live;
}
}  // namespace

RedisRoomBook::RedisRoomBook(RedisClient& redis, std::string prefix) : redis_(redis), prefix_(std::move(prefix)) {}

// Callers start their list at the script's ARGV[2]; the prefix inserted here becomes ARGV[1]. No
// KEYS are passed, because the scripts build key names from ids they read on the way.
RedisReply RedisRoomBook::Run(const RedisScript& script, RedisClient::Argv args) {
    args.insert(args.begin(), prefix_);
    return redis_.Eval(script, {}, args);
}

void RedisRoomBook::Restore(const Live& live) {
    const RoomRecord& r = live.r;
    // These five become ARGV[2] to ARGV[6]. A rival's id is sent as empty so that no pointer is
    // set for it, just as when it was seated.
    RedisClient::Argv a{Num(r.id), Num(r.state), r.creatorId, r.opponentRival ? "" : r.opponentId,
                        Flag(r.refundDue)};
    AddRecord(r, a);
    for (auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
             {"side0", RedisStanding::Text(live.sides[0])},
             {"side1", RedisStanding::Text(live.sides[1])},
             {"lastRival", Num(live.lastRivalCatch)}}) {
        a.emplace_back(name);
        a.push_back(value);
    }
    Run(RestoreScript(), std::move(a));
}

std::optional<RoomBook::Live> RedisRoomBook::Find(int roomId) {
    auto h = redis_.Command({"HGETALL", prefix_ + "room:" + Num(roomId)});
    if (h.error()) throw RedisError("HGETALL: " + h.text);
    // HGETALL answers an absent key with an empty list, not with an error.
    if (h.items.empty()) return std::nullopt;
    Live live = FromHash(h);
    // A finished room is only a marker; its result is in the storage.
    if (live.r.state > RoomRecord::Running && !live.r.refundDue) return std::nullopt;
    return live;
}

std::vector<RoomRecord> RedisRoomBook::Listed(const std::string& playerId, int level, size_t max) {
    auto reply = Run(ListScript(), {playerId, Num(level), Num(static_cast<int64_t>(max))});
    std::vector<RoomRecord> out;
    for (auto& h : reply.items) out.push_back(FromHash(h).r);
    return out;
}

// Returns 0 when the player has no open or running room, also when the pointer still names a
// finished one.
int RedisRoomBook::RoomOf(const std::string& playerId) {
    // The same test every script makes, without a change.
    static const RedisScript s = Script("return tonumber(live_room_of(id) or '0')");
    return static_cast<int>(Run(s, {playerId}).integer);
}

// The state is stored as r holds it, so r must be in state 0; otherwise the room would stand in
// rooms:open without counting as open.
bool RedisRoomBook::Open(const RoomRecord& r) {
    RedisClient::Argv a{Num(r.id), r.creatorId};
    AddRecord(r, a);
    return Run(OpenScript(), std::move(a)).integer == 1;
}

bool RedisRoomBook::Seat(const RoomRecord& r) {
    RedisClient::Argv a{Num(r.id), r.opponentId, Flag(r.opponentRival)};
    AddSeat(r, a);
    return Run(SeatScript(), std::move(a)).integer == 1;
}

// r carries the closing state and the refund flag; the creator is taken from the hash, not from r.
// False means the room was no longer open or had an opponent.
bool RedisRoomBook::Close(const RoomRecord& r) {
    return Run(CloseScript(), {Num(r.id), Num(r.state), Flag(r.refundDue)}).integer == 1;
}

// The script's false arrives as nil and becomes nullopt: the room is not running, or the side's
// count differs from expected. Otherwise the result is the standing as stored, including this
// catch.
std::optional<TournamentScoring::Standing> RedisRoomBook::AddCatch(int roomId, int side, int fishId, double weight,
                                                                  int64_t at, int expected) {
    auto reply = Run(CatchScript(), {Num(roomId), Num(side), Num(fishId), RedisStanding::Exact(weight), Num(at), Num(expected)});
    if (reply.nil()) return std::nullopt;
    TournamentScoring::Standing s;
    RedisStanding::Read(reply.text, s);
    return s;
}

// The two counts must be those the winner was decided on. After false, nothing has changed in
// Redis.
bool RedisRoomBook::Settle(const RoomRecord& r, int creatorCatches, int opponentCatches) {
    return Run(SettleScript(), {Num(r.id), r.winnerId, Num(r.prize), Num(creatorCatches), Num(opponentCatches)}).integer == 1;
}

std::vector<RoomRecord> RedisRoomBook::TakeRefunds(const std::string& playerId) {
    // The claims are cleared by this call, so the caller must deal with each record it gets; a
    // second call does not return them.
    auto reply = Run(RefundsScript(), {playerId});
    std::vector<RoomRecord> out;
    for (auto& h : reply.items) {
        RoomRecord r = FromHash(h).r;
        r.refundDue = true;  // as it was when handed over
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<RoomBook::Live> RedisRoomBook::Ticking() {
    // The "0" only fills ARGV[2], which kRoom needs to build K.
    auto reply = Run(TickingScript(), {"0"});
    std::vector<Live> out;
    for (auto& h : reply.items) out.push_back(FromHash(h));
    return out;
}

}  // namespace lakeside::server
