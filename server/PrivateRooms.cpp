/*
 * Carries a private tournament from creation through the match to its result, expiry or
 * cancellation. A change is prepared on a copy of the room and offered to the room book; only if
 * the book takes it is the copy saved and a prize or refund paid. Fees are the exception: they are
 * taken before the book is asked and handed back if it refuses. Tick drives the timed steps, and
 * Participants settles a due match when scheduling is off here. Catches and frames gather in an
 * Outbox, which Deliver empties after the book has accepted them.
 */
#include "server/PrivateRooms.h"

#include <algorithm>
#include <cmath>

#include "online/protocol/ProtocolEvents.h"
#include "server/Payloads.h"
#include "server/LocalRoomBook.h"
#include "server/PrivateRoomRules.h"
#include "server/SafeText.h"
#include "server/TournamentSchedule.h"

namespace lakeside::server {

namespace ev = ProtocolEvents;
using namespace protocol;
using Rules = PrivateRoomRules;
using Scoring = TournamentScoring;

namespace {
// Rival draws are seeded apart from the public tournaments' seats.
constexpr int kRivalSeedBase = 1'000'000;

// Expired rooms fall to the default and read as CANCELLED, the same as cancelled ones.
const char* StatusOf(const RoomRecord& r) {
    switch (r.state) {
        case RoomRecord::Open: return "OPEN";
        case RoomRecord::Running: return "RUNNING";
        case RoomRecord::Settled: return "DONE";
        default: return "CANCELLED";
    }
}

// REASON is what marks an answer as refused, so callers must pass a non-empty one. Creation passes
// 0 because there is no room to name yet.
PrivateTournamentStatusData Refused(int id, std::string reason) {
    PrivateTournamentStatusData s;
    s.tournamentID = id;
    s.REASON = std::move(reason);
    return s;
}
}  // namespace

std::unique_ptr<PrivateRooms> PrivateRooms::Create(const ServerOptions& options, GameState& state, Delivery& delivery,
                                                   std::shared_ptr<spdlog::logger> log) {
    std::string content = options.contentDir.empty() ? TournamentSchedule::ContentDir() : options.contentDir;
    std::string fishPath = options.fishLists.empty() ? content + "/catalog/fish_locations.json" : options.fishLists;
    TournamentRivals rivals;
    // A fish list that cannot be loaded does not stop the server: the rivals stay
    // default-constructed and a warning is logged.
    try {
        rivals = TournamentRivals::Load(fishPath);
    } catch (const std::exception& e) {
        log->warn("{}; private tournament catches are not checked against the maps", e.what());
    }
    if (options.rivalAfter > 0)
        log->info("private tournaments: a rival takes a room nobody joins within {} s", options.rivalAfter);
    return std::make_unique<PrivateRooms>(state, delivery, std::move(log), std::move(rivals), options.rivalAfter);
}

// book_ is bound to the shared book or to ownBook_, so ownBook_ has to stay declared before it in
// the class. A negative rival delay becomes 0, which Tick takes as no rivals.
PrivateRooms::PrivateRooms(GameState& state, Delivery& delivery, std::shared_ptr<spdlog::logger> log,
                           TournamentRivals rivals, int rivalAfterSeconds)
    : state_(state), delivery_(delivery), log_(std::move(log)), rivals_(std::move(rivals)),
      rivalAfter_(std::max(0, rivalAfterSeconds)),
      ownBook_(state.sharedRooms() ? nullptr : std::make_unique<LocalRoomBook>()),
      book_(state.sharedRooms() ? *state.sharedRooms() : *ownBook_) {
    // Rooms open or mid-match when the server stopped carry on with their catches; a shared
    // book keeps what it has, which may be newer than the storage read here.
    auto rooms = state_.WithStorage([](Storage& s) { return s.LoadLiveRooms(); });
    for (auto& r : rooms) book_.Restore(Load(r));
    if (!rooms.empty()) log_->info("{} private tournaments resumed", rooms.size());
}

// Rebuilds a room's scores by replaying its stored catches through the same scoring, since the
// room record does not hold the standings. An open room has no match yet and returns with empty
// sides.
PrivateRooms::Live PrivateRooms::Load(const RoomRecord& r) {
    Live live;
    live.r = r;
    // The rival's next fish is timed from here: the start of the match, or its latest stored catch
    // if there is one.
    live.lastRivalCatch = r.started;
    if (r.state != RoomRecord::Running && r.state != RoomRecord::Settled) return live;
    for (auto& c : state_.WithStorage([&](Storage& s) { return s.LoadRoomCatches(r.id); })) {
        int side = Rules::SideOf(r, c.playerId);
        if (side == Rules::Neither) continue;
        Scoring::AddCatch(r.task, live.sides[side], c.fishId, c.weight, c.at);
        if (side == Rules::Opponent && r.opponentRival) live.lastRivalCatch = std::max(live.lastRivalCatch, c.at);
    }
    return live;
}

void PrivateRooms::Save(const RoomRecord& r) {
    state_.WithStorage([&](Storage& s) { s.SaveRoom(r); });
}

int PrivateRooms::LevelOf(const std::string& playerId) {
    // The server's own figure; an account that has not sent its profile yet is a beginner.
    auto p = state_.Player(playerId);
    // The level is at least 1, also for a stored profile that says less.
    return p && p->hasSnapshot ? std::max(1, p->level) : 1;
}

// Catches are stored in one storage call before the frames go out, so a player is not told of a
// fish that failed to store. The outbox is left empty and can be used again.
void PrivateRooms::Deliver(Outbox& out) {
    if (!out.catches.empty())
        state_.WithStorage([&](Storage& s) {
            for (auto& c : out.catches) s.SaveRoomCatch(c);
        });
    for (auto& [player, frame] : out.frames) delivery_.SendToPlayer(player, std::move(frame));
    out = {};
}

std::vector<PrivateTournamentData> PrivateRooms::List(const std::string& playerId) {
    int level = LevelOf(playerId);
    // The book narrows the choice, and the loop below checks each room again, so what is listed
    // rests on the tests here.
    auto rooms = book_.Listed(playerId, level, kMaxListed);
    // Sorted by id, so the cap below keeps the lowest room numbers.
    std::sort(rooms.begin(), rooms.end(), [](auto& a, auto& b) { return a.id < b.id; });
    std::vector<PrivateTournamentData> list;
    for (const RoomRecord& r : rooms) {
        bool mine = Rules::SideOf(r, playerId) != Rules::Neither;
        // Only rooms the player could join: the list stays short however many are open.
        if (!mine && (level < r.minLevel || level > r.maxLevel)) continue;
        // Skips instead of stopping, because one of the player's own rooms may still follow and
        // those are exempt from the cap.
        if (!mine && static_cast<int>(list.size()) >= kMaxListed) continue;
        // Others' matches are of no use to a player; a finished one leaves the list.
        if (r.state == RoomRecord::Running ? !mine : r.state != RoomRecord::Open) continue;
        // A room for one invited player is offered to that player only.
        if (!mine && r.invitedId != "-1" && !r.invitedId.empty() && r.invitedId != playerId) continue;
        PrivateTournamentData d;
        d.tournamentID = r.id;
        d.playerID = r.creatorId;
        d.playerName = r.creatorName;
        d.playerLevel = r.creatorLevel;
        d.weatherType = r.weather;
        d.dayStageType = r.day;
        d.duration = r.duration;
        d.taskType = r.task;
        d.method = r.method;
        d.priceNormal = r.fee;
        d.levelReqMin = r.minLevel;
        d.levelReqMax = r.maxLevel;
        d.mapID = r.mapId;
        // An empty seat is shown as "-1", "..." and level -1; the record itself keeps an empty id.
        d.oponentID = r.opponentId.empty() ? "-1" : r.opponentId;
        d.oponentName = r.opponentId.empty() ? "..." : r.opponentName;
        d.oponentLevel = r.opponentId.empty() ? -1 : r.opponentLevel;
        d.timeCreate = static_cast<int>(r.created);
        d.timeStart = static_cast<int>(r.started);
        d.oponentRival = r.opponentRival;
        list.push_back(std::move(d));
    }
    return list;
}

// The order is rules, fee, storage, book. Storage comes before the book because it gives the room
// its id, and each failure after the fee was taken must give it back.
PrivateTournamentStatusData PrivateRooms::CreateRoom(const std::string& playerId, const std::string& playerName,
                                                     const CreatePrivateTournamentData& c) {
    int level = LevelOf(playerId);
    if (auto why = Rules::RefuseCreate(c, level, state_.catalog())) return Refused(0, *why);
    int64_t now = state_.Now();
    // An early answer that spares taking the fee; book_.Open below decides for good if two
    // creations run at once.
    if (book_.RoomOf(playerId) != 0) return Refused(0, "ALREADY_IN_ROOM");
    RoomRecord r;
    r.creatorId = playerId;
    r.creatorName = GameState::CleanName(playerName);
    r.creatorLevel = level;
    r.mapId = c.mapID;
    r.task = c.taskID;
    r.method = c.methodID;
    r.fee = c.entryFee;
    r.duration = c.duration;
    r.minLevel = c.minLevel;
    r.maxLevel = c.maxLevel;
    r.weather = c.weatherID;
    r.day = c.dayID;
    // Stored as "-1" when nobody is invited, which is the value Tick looks for before seating a
    // rival.
    r.invitedId = c.oponentID.empty() ? "-1" : c.oponentID;
    r.created = now;
    r.creatorFee = c.entryFee;
    auto paid = state_.TakeCoins(playerId, 0, r.fee);
    if (paid == GameState::PurseOutcome::TooFew) return Refused(0, "NO_COINS");
    // Remembers whether the server's purse really paid. Later refunds depend on it, so coins the
    // server did not take are not given out.
    r.creatorPaidOnServer = paid == GameState::PurseOutcome::Taken;
    try {
        r.id = state_.WithStorage([&](Storage& s) { return s.CreateRoom(r); });
    } catch (...) {
        // No room came into being, so the fee goes back before the error travels on.
        if (r.creatorPaidOnServer) Pay(playerId, 0, r.fee);
        throw;
    }
    // The row is already stored at this point, so losing here means marking it cancelled;
    // otherwise it would be loaded as a live room at the next start.
    if (!book_.Open(r)) {
        // The same player opened another at the same moment (on another process): this one goes.
        r.state = RoomRecord::Cancelled;
        Save(r);
        if (r.creatorPaidOnServer) Pay(playerId, 0, r.fee);
        return Refused(0, "ALREADY_IN_ROOM");
    }
    log_->info("player '{}' opened private tournament {}: map {}, task {}, fee {}, {} s, levels {}-{}",
               SafeText::Escape(playerId), r.id, r.mapId, r.task, r.fee, r.duration, r.minLevel, r.maxLevel);
    PrivateTournamentStatusData s;
    s.tournamentID = r.id;
    s.COINS_VALUE = r.fee;
    return s;
}

PrivateTournamentStatusData PrivateRooms::Cancel(const std::string& playerId, int roomId) {
    // An unknown room and another player's room get the same answer.
    auto live = book_.Find(roomId);
    if (!live || live->r.creatorId != playerId) return Refused(roomId, "NOT_YOURS");
    if (live->r.state != RoomRecord::Open) return Refused(roomId, "NOT_OPEN");
    // Exactly the fee this room took, and only the once: of a cancel and a join at the same
    // moment the book lets one through.
    RoomRecord done = live->r;
    done.state = RoomRecord::Cancelled;
    if (!book_.Close(done)) return Refused(roomId, "NOT_OPEN");
    // Saved before the refund, so a failed write leaves no paid refund behind for a room still
    // stored as open.
    Save(done);
    if (done.creatorPaidOnServer) Pay(playerId, 0, done.creatorFee);
    log_->info("player '{}' cancelled private tournament {}", SafeText::Escape(playerId), roomId);
    PrivateTournamentStatusData s;
    s.tournamentID = roomId;
    s.COINS_VALUE = done.creatorFee;
    return s;
}

// The checks read a snapshot of the room, so passing them does not promise the seat. The fee is
// taken first, then book_.Seat decides, and a refusal there returns the fee.
PrivateTournamentStatusData PrivateRooms::Join(const std::string& playerId, const std::string& playerName,
                                               const JoinPrivateTournamentData& j) {
    int level = LevelOf(playerId);
    int64_t now = state_.Now();
    auto live = book_.Find(j.tournamentID);
    if (!live) return Refused(j.tournamentID, "NOT_OPEN");
    // Being in this same room is let through so that RefuseJoin can give the closer reason, such
    // as OWN_ROOM.
    if (int other = book_.RoomOf(playerId); other != 0 && other != j.tournamentID)
        return Refused(j.tournamentID, "ALREADY_IN_ROOM");
    RoomRecord r = live->r;
    if (auto why = Rules::RefuseJoin(r, playerId, level)) return Refused(j.tournamentID, *why);
    int fee = Rules::JoinFee(r.fee, j.coinsType);
    if (fee < 0) return Refused(j.tournamentID, "BAD_COINS");
    auto paid = state_.TakeCoins(playerId, j.coinsType, fee);
    if (paid == GameState::PurseOutcome::TooFew) return Refused(j.tournamentID, "NO_COINS");
    // Filled in on the copy only; the room others see does not change until the book accepts it.
    r.opponentId = playerId;
    r.opponentName = GameState::CleanName(playerName);
    r.opponentLevel = level;
    r.opponentCoinsType = j.coinsType;
    r.opponentFee = fee;
    r.opponentPaidOnServer = paid == GameState::PurseOutcome::Taken;
    // The join starts the match: nobody can enter one without a start time.
    r.started = now;
    r.state = RoomRecord::Running;
    if (!book_.Seat(r)) {
        // Someone else was seated, or the room cancelled, in the meantime: the fee goes back.
        if (r.opponentPaidOnServer) Pay(playerId, j.coinsType, fee);
        auto again = book_.Find(j.tournamentID);
        // The rules are run again on the room as it now stands to find the reason. If the room is
        // gone it is NOT_OPEN; if the rules would still allow the join, the refusal is put down to
        // the player being in another room.
        auto why = again ? Rules::RefuseJoin(again->r, playerId, level) : std::nullopt;
        return Refused(j.tournamentID, why ? *why : again ? "ALREADY_IN_ROOM" : "NOT_OPEN");
    }
    Save(r);
    log_->info("player '{}' joined private tournament {}", SafeText::Escape(playerId), r.id);
    PrivateTournamentStatusData s;
    s.tournamentID = r.id;
    s.COINS_TYPE = j.coinsType;
    s.COINS_VALUE = fee;
    s.TIME_START = static_cast<int>(r.started);
    return s;
}

// Index 0 of the sides is the creator and 1 the opponent, matching the Side values.
PrivateTournamentParticipantsData PrivateRooms::Describe(const Live& live) const {
    const RoomRecord& r = live.r;
    PrivateTournamentParticipantsData d;
    d.PLAYER_ID = r.creatorId;
    d.PLAYER_NAME = r.creatorName;
    d.PLAYER_LEVEL = r.creatorLevel;
    d.PLAYER_FISH_ID = live.sides[0].fishId;
    d.PLAYER_FISH_VALUE = static_cast<float>(live.sides[0].value);
    d.OPONENT_ID = r.opponentId.empty() ? "-1" : r.opponentId;
    d.OPONENT_NAME = r.opponentName;
    d.OPONENT_LEVEL = r.opponentLevel;
    d.OPONENT_FISH_ID = live.sides[1].fishId;
    d.OPONENT_FISH_VALUE = static_cast<float>(live.sides[1].value);
    d.TIME_START = static_cast<int>(r.started);
    d.DURATION = r.duration;
    d.STATUS = StatusOf(r);
    d.WINNER_ID = r.winnerId;
    d.PRIZE = r.prize;
    d.OPONENT_RIVAL = r.opponentRival;
    return d;
}

// Looks in the book first and then in storage. This can also settle the match as a side effect
// when the schedule is off in this process.
PrivateTournamentParticipantsData PrivateRooms::Participants(int roomId) {
    if (auto live = book_.Find(roomId)) {
        // Without the schedule here, whoever looks first settles a match whose time is up.
        if (!scheduling_ && live->r.state == RoomRecord::Running) {
            // Works on live in place: if it is no longer running afterwards, the code falls
            // through and answers from the stored room.
            SettleIfDue(*live, state_.Now());
            if (live->r.state == RoomRecord::Running) return Describe(*live);
        } else {
            return Describe(*live);
        }
    }
    // A finished match, for games still showing its result.
    auto r = roomId > 0 ? state_.WithStorage([&](Storage& s) { return s.FindRoom(roomId); }) : std::nullopt;
    // Room numbers of 0 or less are not looked up and end here too.
    if (!r) {
        PrivateTournamentParticipantsData d;
        d.STATUS = "UNKNOWN";
        return d;
    }
    return Describe(Load(*r));
}

// The book scores the fish first and returns the side's new standing; only then is the catch
// queued for storage and the frame for the other side. With nothing returned, neither live nor the
// outbox is changed.
bool PrivateRooms::AddCatch(Live& live, int side, int fishId, double weight, int64_t at, Outbox& out, int expected) {
    const RoomRecord& r = live.r;
    auto standing = book_.AddCatch(r.id, side, fishId, weight, at, expected);
    if (!standing) return false;
    const std::string& id = side == 0 ? r.creatorId : r.opponentId;
    const std::string& name = side == 0 ? r.creatorName : r.opponentName;
    out.catches.push_back(RoomCatch{r.id, id, fishId, weight, at});
    live.sides[side] = *standing;
    if (side == Rules::Opponent && r.opponentRival) live.lastRivalCatch = std::max(live.lastRivalCatch, at);
    // A rival has no connection to send to, so the creator's fish are announced only to a human
    // opponent. The creator is a person, so the opponent's fish are always announced.
    bool otherIsPerson = side == 0 ? !r.opponentRival : true;
    if (otherIsPerson)
        out.frames.emplace_back(side == 0 ? r.opponentId : r.creatorId,
                         Payloads::Frame(ev::USER_CATCH_FISH, PlayerCatchFishInfoData{id, name, fishId, static_cast<float>(weight)}));
    return true;
}

// The caller must pass an empty refusal, since its being filled is what marks the fish as refused.
bool PrivateRooms::Catch(const std::string& playerId, const PrivateTournamentFishData& fish, std::string& refusal) {
    Outbox out;
    int64_t now = state_.Now();
    {
        auto live = book_.Find(fish.tournamentID);
        // The side is the session's; whatever side the game names is not read.
        int side = !live ? Rules::Neither : Rules::SideOf(live->r, playerId);
        // The null test has to come first, as the later ones read the room. The weight is tested
        // for being finite because NaN would pass both comparisons after it.
        if (!live || live->r.state != RoomRecord::Running) refusal = "no such match running";
        else if (side == Rules::Neither) refusal = "not a side of this match";
        else if (now > Rules::End(live->r) + Rules::kLateCatchSeconds) refusal = "the match is over";
        else if (!rivals_.Lives(live->r.mapId, fish.fishID)) refusal = "no such fish on this map";
        else if (!std::isfinite(fish.weight) || fish.weight <= 0 || fish.weight >= 10000) refusal = "implausible weight";
        if (!refusal.empty()) return false;
        // The weight is kept to two decimals, so 3.14159 becomes 3.14. A late fish is dated to the
        // end of the match: with an end of 1300, one reported at 1302 counts as caught at 1300,
        // and one at 1304 was refused above.
        if (!AddCatch(*live, side, fish.fishID, std::round(double(fish.weight) * 100) / 100,
                      std::min(now, Rules::End(live->r)), out)) {
            refusal = "the match is over";
            return false;
        }
    }
    Deliver(out);
    return true;
}

// The rival pays no fee. Its id and level follow from the room, so two processes trying at once
// offer the same ones, and live changes only when this one got the seat.
void PrivateRooms::SeatRival(Live& live, int64_t now) {
    RoomRecord r = live.r;
    r.opponentId = Rules::RivalId(r.id);
    r.opponentName = TournamentRivals::Name(r.id, 1);
    r.opponentLevel = Rules::RivalLevel(r.id, r.minLevel, r.maxLevel);
    r.opponentRival = true;
    r.started = now;
    r.state = RoomRecord::Running;
    if (!book_.Seat(r)) return;  // a person came first, or another process seated the rival
    Save(r);
    live.r = r;
    live.lastRivalCatch = now;
    log_->info("private tournament {}: nobody came, rival '{}' seated", r.id, r.opponentName);
}

// Lands the fish that have fallen due since the last call, so a late tick catches up on them in
// one go.
void PrivateRooms::RivalCatches(Live& live, int64_t now, Outbox& out) {
    if (!live.r.opponentRival) return;
    // A rival's fish must fall before the end: in a match ending at 1300 the last second that
    // counts is 1299.
    int64_t until = std::min(now, Rules::End(live.r) - 1);
    for (;;) {
        // The number of fish already landed is part of the draw, so the loop moves on to the next
        // fish only as the standing grows.
        auto c = rivals_.NextCatch(kRivalSeedBase + live.r.id, 1, live.sides[1].catches, live.r.mapId, live.lastRivalCatch);
        if (c.at > until) break;
        // Counted once whoever ticks: the book takes it only after the fish before it.
        if (!AddCatch(live, 1, c.fishId, c.weight, c.at, out, live.sides[1].catches)) break;
        live.lastRivalCatch = c.at;
    }
}

// On refusal by the book it returns with live still Running, which is how SettleIfDue knows to
// look again.
void PrivateRooms::Settle(Live& live) {
    RoomRecord r = live.r;
    r.winnerId = Rules::Winner(r, live.sides[0].value, live.sides[1].value);
    // A draw has no winner id and a rival has no purse, so in both cases the prize stays 0 and
    // nothing is paid. A person winning a room with a fee of 100 gets 200.
    bool personWon = !r.winnerId.empty() && !(r.opponentRival && r.winnerId == r.opponentId);
    r.prize = personWon ? Rules::Prize(r) : 0;
    r.state = RoomRecord::Settled;
    // Paid only by whoever the book lets settle it, and only on the fish it was decided on.
    if (!book_.Settle(r, live.sides[0].catches, live.sides[1].catches)) return;
    // Stored before the purse is paid.
    Save(r);
    if (r.prize > 0) Pay(r.winnerId, 0, r.prize);
    live.r = r;
    log_->info("private tournament {} settled: {} against {}, winner '{}', prize {}", r.id, live.sides[0].value,
               live.sides[1].value, SafeText::Escape(r.winnerId), r.prize);
}

// With shared accounts, a player who is not on this process is credited through the shared route;
// otherwise the coins go to this server's copy.
void PrivateRooms::Pay(const std::string& playerId, int coinsType, int amount) {
    if (state_.sharedAccounts() && !delivery_.IsHere(playerId)) return state_.GiveCoinsElsewhere(playerId, coinsType, amount);
    state_.GiveCoins(playerId, coinsType, amount);
}

// Handles an open room that ran out of time. The fee is paid back here at once in either case;
// refundDue only records that the creator has yet to be told.
void PrivateRooms::Expire(Live& live, Outbox& out) {
    RoomRecord r = live.r;
    r.state = RoomRecord::Expired;
    // Told at once when the creator is here, else with the creator's next look at the list.
    bool here = delivery_.IsOnline(r.creatorId);
    r.refundDue = !here;
    // Must come before the save and the refund, so that a room joined at the same moment is
    // neither closed nor paid back.
    if (!book_.Close(r)) return;  // joined, cancelled or expired meanwhile
    Save(r);
    if (r.creatorPaidOnServer) Pay(r.creatorId, 0, r.creatorFee);
    live.r = r;
    if (here) {
        PrivateTournamentStatusData s;
        s.tournamentID = r.id;
        s.COINS_VALUE = r.creatorFee;
        s.REASON = "EXPIRED";
        out.frames.emplace_back(r.creatorId, Payloads::Frame(ev::USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE, s));
    }
    log_->info("private tournament {} expired: nobody joined", r.id);
}

std::vector<PrivateTournamentStatusData> PrivateRooms::TakeRefunds(const std::string& playerId) {
    std::vector<PrivateTournamentStatusData> out;
    for (RoomRecord& r : book_.TakeRefunds(playerId)) {
        // Saved with the mark cleared, so the notice does not come back after a restart. No coins
        // move here, since Expire already returned the fee.
        RoomRecord told = r;
        told.refundDue = false;
        Save(told);
        PrivateTournamentStatusData s;
        s.tournamentID = r.id;
        s.COINS_VALUE = r.creatorFee;
        s.REASON = "EXPIRED";
        out.push_back(s);
    }
    return out;
}

// Expects to be called again and again. Each room is judged by the same now, and the outbox is
// delivered once after the last room.
void PrivateRooms::Tick() {
    if (!scheduling_) return;
    Outbox out;
    int64_t now = state_.Now();
    for (Live& live : book_.Ticking()) {
        if (live.r.state == RoomRecord::Open) {
            // Expiry is tested before the rival, so a rival delay of 1800 s or more never seats
            // one. With a delay of 60, a room created at 1000 gets its rival from 1060 on.
            if (now - live.r.created >= Rules::kOpenSeconds) Expire(live, out);
            else if (rivalAfter_ > 0 && live.r.invitedId == "-1" && now - live.r.created >= rivalAfter_)
                SeatRival(live, now);
        }
        // A separate test and not an else, so a room that was given its rival just above goes
        // through the match steps in the same tick.
        if (live.r.state == RoomRecord::Running) {
            RivalCatches(live, now, out);
            SettleIfDue(live, now);
        }
    }
    Deliver(out);
}

// For a match from 1000 lasting 300 s, nothing happens before 1303. After that live is brought up
// to date in place, so the caller sees the settled room.
void PrivateRooms::SettleIfDue(Live& live, int64_t now) {
    // Fish reported just after the whistle still count, so the result waits for them.
    if (now < Rules::End(live.r) + Rules::kLateCatchSeconds) return;
    // The limit keeps one busy room from holding up the rest; a match still running after three
    // tries is left for a later call.
    for (int tries = 0; tries < 3 && live.r.state == RoomRecord::Running; ++tries) {
        Settle(live);
        if (live.r.state == RoomRecord::Running) {
            // A fish came in between (or another process settled it): look again.
            auto again = book_.Find(live.r.id);
            // The book no longer has the room, so there is nothing left to settle from here.
            if (!again) return;
            live = *again;
        }
    }
}

// The book is asked first because it holds the current state of live rooms; storage answers for
// those it no longer keeps.
std::optional<RoomRecord> PrivateRooms::Room(int roomId) {
    if (auto live = book_.Find(roomId)) return live->r;
    return state_.WithStorage([&](Storage& s) { return s.FindRoom(roomId); });
}

}  // namespace lakeside::server
