/*
 * Runs the public tournaments one after another: starts them from the schedule, seats people and
 * rivals, counts fish, settles the places and answers the games' questions. current_, previous_
 * and looked_ hold tournaments in memory under mutex_, and methods ending in Locked expect it to
 * be held. Without a book, EnsureLocked brings that state up to date before a join, a catch or a
 * list is handled. With a book, the Shared methods let the book decide and use the storage for the
 * lasting record. Messages, and catches not yet stored, gather in an Outbox that is delivered once
 * the mutex is released.
 */
#include "server/TournamentRunner.h"

#include <algorithm>
#include <cmath>

#include "online/protocol/ProtocolEvents.h"
#include "platform/json/JsonCodec.h"
#include "platform/net/SocketIo.h"
#include "server/Payloads.h"
#include "server/ServerOptions.h"

namespace lakeside::server {

namespace ev = ProtocolEvents;
using namespace protocol;
using Scoring = TournamentScoring;

namespace {
template <class T>
std::string Frame(const char* event, const T& value) {
    return Payloads::Frame(event, value);
}
}  // namespace

// Resolves the two file paths, an explicit option winning over the content directory, and builds
// the runner. An exception from loading the schedule leaves this function, whereas one from the
// fish lists is caught and leaves `rivals` with its empty default.
std::unique_ptr<TournamentRunner> TournamentRunner::Create(const ServerOptions& options, GameState& state,
                                                          Delivery& delivery, std::shared_ptr<spdlog::logger> log) {
    std::string content = options.contentDir.empty() ? TournamentSchedule::ContentDir() : options.contentDir;
    std::string schedulePath =
        options.tournamentSchedule.empty() ? content + "/server/tournaments.json" : options.tournamentSchedule;
    TournamentSchedule schedule = TournamentSchedule::Load(schedulePath);
    std::string fishPath = options.fishLists.empty() ? content + "/catalog/fish_locations.json" : options.fishLists;
    TournamentRivals rivals;
    try {
        rivals = TournamentRivals::Load(fishPath);
    } catch (const std::exception& e) {
        // Without the lists any species counts and rivals land small roach.
        log->warn("{}; tournament catches are not checked against the maps", e.what());
    }
    log->info("tournaments from {} ({} in the rotation), {} rival seats", schedulePath, schedule.entries().size(),
              options.rivals);
    return std::make_unique<TournamentRunner>(state, delivery, std::move(log), std::move(schedule), std::move(rivals),
                                              options.rivals);
}

// Counts people without the rivals. Capacity, the prize pool and the number of rivals still wanted
// all rest on this figure.
int TournamentRunner::Live::persons() const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](auto& e) { return !e.rival; }));
}

// Entries, standings and lastCatchAt are parallel: index i means the same seat in each, so they
// must grow and shrink together. The join time serves as the first lastCatchAt, which puts a
// rival's first fish 60 to 150 seconds after it was seated.
void TournamentRunner::Live::Add(const TournamentEntry& e) {
    Scoring::Standing st;
    st.playerId = e.playerId;
    st.playerName = e.playerName;
    st.country = e.country;
    st.rival = e.rival;
    st.seat = e.seat;
    entries.push_back(e);
    standings.push_back(std::move(st));
    lastCatchAt.push_back(e.joinedAt);
}

// Returns the index into the parallel lists, or -1 when the player has no seat. Callers must test
// for -1 before indexing.
int TournamentRunner::Live::Find(const std::string& playerId) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].playerId == playerId) return static_cast<int>(i);
    return -1;
}

TournamentRunner::TournamentRunner(GameState& state, Delivery& delivery, std::shared_ptr<spdlog::logger> log,
                                   TournamentSchedule schedule, TournamentRivals rivals, int rivalsWanted)
    : state_(state),
      delivery_(delivery),
      log_(std::move(log)),
      schedule_(std::move(schedule)),
      rivals_(std::move(rivals)),
      rivalsWanted_(std::max(0, rivalsWanted)),
      book_(state.sharedTournaments()) {
    if (schedule_.empty()) throw std::runtime_error("the tournament schedule lists no tournament");
    // A tournament that was running when the server stopped goes on with its joins and catches.
    auto latest = state_.WithStorage([](Storage& s) { return s.LatestTournament(); });
    if (latest && !latest->settled) {
        // This holds even when the tournament's time ran out while the server was down. It stays
        // current until a look by the schedule's owner adds the rivals' remaining fish and settles
        // it.
        current_ = LoadLive(*latest);
        log_->info("tournament {} resumed: {} seats, {} fish", latest->id, current_->entries.size(),
                   [&] {
                       int n = 0;
                       for (auto& s : current_->standings) n += s.catches;
                       return n;
                   }());
    } else if (latest) {
        // A settled one is kept so its results can still be shown and the rotation continues from
        // its scheduleIndex instead of starting over at 0.
        previous_ = LoadLive(*latest);
    }
    // A shared book that lost what the storage has (Redis restarted) gets it back.
    const Live* stored = current_ ? &*current_ : previous_ ? &*previous_ : nullptr;
    if (book_ && stored) {
        TournamentBook::Snapshot snap;
        snap.t = stored->t;
        for (size_t i = 0; i < stored->entries.size(); ++i)
            snap.seats.push_back({stored->entries[i], stored->standings[i], stored->lastCatchAt[i]});
        book_->Restore(snap);
    }
}

// Takes the standings as the book counted them, where LoadLive recomputes them from the stored
// catches.
TournamentRunner::Live TournamentRunner::LiveOf(const TournamentBook::Snapshot& s) {
    Live live;
    live.t = s.t;
    for (auto& seat : s.seats) {
        live.entries.push_back(seat.entry);
        live.standings.push_back(seat.standing);
        live.lastCatchAt.push_back(seat.lastCatchAt);
    }
    return live;
}

// Replaces current_ or previous_ with what the book holds. An empty book leaves both as they are.
void TournamentRunner::RefreshLocked(int64_t now) {
    auto snap = book_->Latest();
    if (!snap) return;
    if (current_ && current_->t.id != snap->t.id) {
        // The one before was settled by the schedule's owner: its places are in the storage.
        auto t = state_.WithStorage([&](Storage& s) { return s.FindTournament(current_->t.id); });
        // The copy in memory has no places from a settlement made elsewhere, so it serves just as
        // a fallback when the storage does not find the record.
        previous_ = t ? LoadLive(*t) : std::move(*current_);
        current_.reset();
    }
    // The schedule's owner keeps an unsettled tournament current past its end, because
    // EnsureLocked has yet to settle it. Other processes treat it as over by the clock: with a
    // start of 1000 and a duration of 600, they show it as previous from 1600 on.
    bool running = !snap->t.settled && (scheduling_ || now < snap->t.timeStart + snap->t.duration);
    if (running) {
        current_ = LiveOf(*snap);
    } else {
        current_.reset();
        previous_ = LiveOf(*snap);
    }
}

// Rebuilds a tournament from the storage by seating its entries and then replaying the stored
// catches through the same scoring that live fish use. The result is independent of what this
// process had in memory.
TournamentRunner::Live TournamentRunner::LoadLive(const TournamentRecord& t) {
    Live live;
    live.t = t;
    auto [entries, catches] = state_.WithStorage([&](Storage& s) {
        return std::make_pair(s.LoadTournamentEntries(t.id), s.LoadTournamentCatches(t.id));
    });
    for (auto& e : entries) live.Add(e);
    for (auto& c : catches) {
        int i = live.Find(c.playerId);
        // A stored catch whose player holds no seat is passed over and does not count.
        if (i < 0) continue;
        Scoring::AddCatch(t.type, live.standings[size_t(i)], c.fishId, c.weight, c.at);
        // The latest time is kept whatever order the catches load in, since a rival's next fish is
        // timed from it.
        live.lastCatchAt[size_t(i)] = std::max(live.lastCatchAt[size_t(i)], c.at);
    }
    return live;
}

// Creates the record in the storage, then in the book, then in memory. It does not broadcast,
// because the mutex is held; it sets `announce` and leaves the message to the caller.
void TournamentRunner::StartNextLocked(int64_t now, int scheduleIndex, bool& announce) {
    const auto& e = schedule_.at(scheduleIndex);
    TournamentRecord t;
    t.scheduleIndex = scheduleIndex;
    t.mapId = e.mapID;
    t.type = e.type;
    t.entryFee = e.entryFee;
    t.maxParticipants = e.maxParticipants;
    t.duration = e.duration;
    t.weather = e.weather;
    t.day = e.day;
    t.timeStart = now;
    // The storage hands out the id, which the book and the rivals' ids and catches depend on, so
    // this step comes first.
    t.id = state_.WithStorage([&](Storage& s) { return s.CreateTournament(t); });
    if (book_ && !book_->Start(t))
        log_->error("tournament {} is in Redis already: every process on one Redis must share one database", t.id);
    Live live;
    live.t = t;
    current_ = std::move(live);
    announce = true;
    log_->info("tournament {} started: map {}, task {}, fee {}, {} s", t.id, t.mapId, t.type, t.entryFee, t.duration);
}

// Works out places and prizes and stores them. The book, where there is one, must have accepted
// the settlement before this is called for the running tournament.
void TournamentRunner::SettleLocked(Live& live) {
    std::vector<Scoring::Standing> order = live.standings;
    Scoring::SettledOrder(order);
    // Rivals pay nothing into the pool, so it is computed from the people alone.
    int pool = Scoring::Pool(live.t.entryFee, live.persons());
    std::vector<TournamentEntry> placed;
    int place = 0;
    for (auto& s : order) {
        int i = live.Find(s.playerId);
        if (i < 0) continue;
        TournamentEntry& e = live.entries[size_t(i)];
        // Rivals get place 0 and use up no place: if the order is A, rival, B, then A is first and
        // B second.
        e.place = s.rival ? 0 : ++place;
        e.prize = s.rival ? 0 : Scoring::Prize(e.place, pool);
        placed.push_back(e);
    }
    state_.WithStorage([&](Storage& s) { s.SettleTournament(live.t.id, placed); });
    // Set after the storage call, so an exception there leaves the tournament unsettled in memory.
    live.t.settled = true;
    log_->info("tournament {} settled: {} people, pool {}", live.t.id, live.persons(), pool);
}

void TournamentRunner::SetScheduling(bool on) {
    std::lock_guard lock(mutex_);
    // One call is enough to mark this process as one of several, even when `on` changes nothing.
    // From then on EnsureLocked reads other processes' joins and catches back from the storage,
    // and catches are stored while the mutex is still held.
    clustered_ = true;
    if (on == scheduling_) return;
    scheduling_ = on;
    log_->info(on ? "running the tournament schedule" : "the tournament schedule runs elsewhere; following it");
}

// Keeps a process that does not own the schedule up to date. It starts and settles nothing; it
// copies what the book, or failing that the storage, shows.
void TournamentRunner::FollowLocked(int64_t now) {
    if (book_) return RefreshLocked(now);
    if (now < nextFollow_) return;
    nextFollow_ = now + 1;  // a look at the storage a second at most
    auto latest = state_.WithStorage([](Storage& s) { return s.LatestTournament(); });
    if (!latest) return;
    bool running = !latest->settled && now < latest->timeStart + latest->duration;
    if (running) {
        if (current_ && current_->t.id != latest->id) previous_ = std::move(current_);
        current_ = LoadLive(*latest);  // with the joins and catches other processes stored
    } else {
        if (current_) previous_ = std::move(current_);
        // A moved-from optional still counts as holding a value, so without the reset the code
        // would go on seeing a running tournament.
        current_.reset();
        if (!previous_ || previous_->t.id != latest->id) previous_ = LoadLive(*latest);
    }
}

// The step that moves time forward: it starts a tournament when none runs, lands the rivals' fish
// that are due, and at the end settles and starts the next. Processes without the schedule go to
// FollowLocked instead. It needs mutex_ held, and the caller must afterwards deliver `out` and
// broadcast if `announce` was set.
void TournamentRunner::EnsureLocked(int64_t now, Outbox& out, bool& announce) {
    if (!scheduling_) return FollowLocked(now);
    if (book_) RefreshLocked(now);
    if (!current_) {
        // One that ran out while no process held the schedule (its owner died) is settled
        // first, with what every process stored, unless another owner settled it meanwhile.
        if (previous_ && !previous_->t.settled) {
            auto stored = state_.WithStorage([&](Storage& s) { return s.FindTournament(previous_->t.id); });
            if (stored && !stored->settled) {
                previous_ = LoadLive(*stored);
                SettleLocked(*previous_);
            } else if (stored) {
                // Another owner settled it meanwhile, so the flag is brought in line and the
                // places are not computed twice.
                previous_->t.settled = true;
            }
        }
        // Without a previous tournament the rotation begins at its first entry.
        int index = previous_ ? schedule_.next(previous_->t.scheduleIndex) : 0;
        StartNextLocked(now, index, announce);
        return;
    }
    // With other processes on the same storage, their joins and catches count here too: read
    // back a second at most, and always before the places are settled. Catches are then stored
    // before the mutex is let go, so a read-back never misses one this process counted.
    if (clustered_ && !book_ && (now >= nextFollow_ || now >= current_->end())) {
        nextFollow_ = now + 1;
        *current_ = LoadLive(current_->t);
    }
    // Joins on other processes seat no rivals: the owner does on its next look.
    if (book_) SeatRivalsLocked(*current_, now);
    // Comes before the end check so that rival fish due up to the last second are in the standings
    // when places are decided.
    RivalCatchesLocked(*current_, now, out);
    if (clustered_) SaveCatches(out);
    if (now < current_->end()) return;
    if (book_) {
        // The places from the book's standings, and only while no fish came since they were read.
        int catches = 0;
        // Rival fish are part of this sum. If the standings read here add up to 40 and the book
        // has 41 by now, a fish came in between and the settlement is put off.
        for (auto& st : current_->standings) catches += st.catches;
        auto settled = book_->Settle(current_->t.id, catches);
        if (settled == TournamentBook::Settled::FishCameMeanwhile) return;  // the next look settles it
        if (settled == TournamentBook::Settled::Already) {
            // Another process settled it first. The refresh turns it into previous_, and a later
            // look starts the next one if still needed.
            RefreshLocked(now);
            return;
        }
    }
    SettleLocked(*current_);
    // Read before current_ is moved away on the next line.
    int index = schedule_.next(current_->t.scheduleIndex);
    previous_ = std::move(current_);
    current_.reset();
    StartNextLocked(now, index, announce);
}

// Picks up seats that other processes stored since the last read-back, so a player who joined
// there is recognised at once. Seats already known are skipped, which keeps their standings. The
// newly added ones start without fish until LoadLive reads the catches.
void TournamentRunner::AddSeatsTakenElsewhereLocked(Live& live) {
    auto entries = state_.WithStorage([&](Storage& s) { return s.LoadTournamentEntries(live.t.id); });
    for (auto& e : entries)
        if (live.Find(e.playerId) < 0) live.Add(e);
}

void TournamentRunner::SeatRivalsLocked(Live& live, int64_t now) {
    int persons = live.persons();
    // An empty tournament gets no rivals; they arrive after the first person has joined.
    if (persons == 0 || rivalsWanted_ == 0) return;
    int rivalsSeated = static_cast<int>(live.entries.size()) - persons;
    // With 6 wanted, 2 people and 1 rival seated, 6 - 2 - 1 = 3 more are added. Rivals already
    // seated stay when further people join; the difference then drops to zero or below and the
    // loop does nothing.
    for (int need = rivalsWanted_ - persons - rivalsSeated; need > 0; --need) {
        TournamentEntry e;
        e.tournamentId = live.t.id;
        e.seat = !book_ ? static_cast<int>(live.entries.size()) : live.entries.empty() ? 0 : live.entries.back().seat + 1;
        // The id, name and country are derived from the seat, so the seat has to be fixed first.
        e.playerId = TournamentRivals::Id(live.t.id, e.seat);
        e.playerName = TournamentRivals::Name(live.t.id, e.seat);
        e.country = TournamentRivals::Country(live.t.id, e.seat);
        e.rival = true;
        e.joinedAt = now;
        if (book_ && !book_->Join(e, live.t.maxParticipants).empty()) return;  // seated elsewhere meanwhile
        state_.WithStorage([&](Storage& s) { s.SaveTournamentEntry(e); });
        live.Add(e);
    }
}

// Lands the fish that rivals would have caught since the last look, stamped with the time they
// were due and not with `now`. Ticks may therefore be late or irregular without changing the
// contest.
void TournamentRunner::RivalCatchesLocked(Live& live, int64_t now, Outbox& out) {
    // A fish must come before the end: with an end of 1600 and a look at 1605, catches up to 1599
    // count.
    int64_t until = std::min(now, live.end() - 1);
    for (size_t i = 0; i < live.entries.size(); ++i) {
        if (!live.entries[i].rival) continue;
        // AddCatchLocked raises the catch count and lastCatchAt, which are the inputs of the next
        // draw. From 1000 with gaps of 90 and 120 and now = 1250, fish land at 1090 and 1210; the
        // next is due at 1270 at the earliest, and the loop stops.
        for (;;) {
            auto c = rivals_.NextCatch(live.t.id, live.entries[i].seat, live.standings[i].catches, live.t.mapId,
                                       live.lastCatchAt[i]);
            if (c.at > until) break;
            // The count known here goes along as `expected`. If another process has landed this
            // rival's fish already, the book refuses, and leaving the loop avoids a double count.
            if (!AddCatchLocked(live, static_cast<int>(i), c.fishId, c.weight, c.at, out, live.standings[i].catches)) break;
        }
    }
}

// Counts one fish, queues it for the storage and queues a message for the other people seated.
// Returns false just when the book refuses, and then nothing has been queued or changed here.
bool TournamentRunner::AddCatchLocked(Live& live, int index, int fishId, double weight, int64_t at, Outbox& out,
                                      int expected) {
    const TournamentEntry& e = live.entries[size_t(index)];
    Scoring::Standing& st = live.standings[size_t(index)];
    if (book_) {
        auto counted = book_->AddCatch(live.t.id, e.playerId, fishId, weight, at, expected);
        if (!counted) return false;
        // The score members are copied one by one, so the name, country and seat held here stay as
        // they were.
        st.catches = counted->standing.catches;
        st.value = counted->standing.value;
        st.fishId = counted->standing.fishId;
        st.best = counted->standing.best;
        st.reachedAt = counted->standing.reachedAt;
    } else {
        Scoring::AddCatch(live.t.type, st, fishId, weight, at);
    }
    out.catches.push_back(TournamentCatch{live.t.id, e.playerId, fishId, weight, at});
    live.lastCatchAt[size_t(index)] = std::max(live.lastCatchAt[size_t(index)], at);
    std::string frame =
        Frame(ev::USER_CATCH_FISH, PlayerCatchFishInfoData{e.playerId, e.playerName, fishId, static_cast<float>(weight)});
    // Rivals have no game to notify, and the one who caught the fish is left out.
    for (auto& other : live.entries)
        if (!other.rival && other.playerId != e.playerId) out.frames.emplace_back(other.playerId, frame);
    return true;
}

// Writes the queued catches in one storage call and then empties the queue, so Deliver finds
// nothing left to save after a clustered caller has saved under the mutex.
void TournamentRunner::SaveCatches(Outbox& out) {
    if (out.catches.empty()) return;
    state_.WithStorage([&](Storage& s) {
        for (auto& c : out.catches) s.SaveTournamentCatch(c);
    });
    out.catches.clear();
}

// Stores first and sends second, so the others hear of a fish after it has been saved. Callers in
// this class run it after letting go of mutex_.
void TournamentRunner::Deliver(Outbox& out) {
    SaveCatches(out);
    for (auto& [player, frame] : out.frames) delivery_.SendToPlayer(player, std::move(frame));
    out = {};
}

// Moves the schedule on without waiting for a request from a game. The Shared methods also call it
// when DueHere says a start or a settlement is waiting, so it must not be called with mutex_ held.
void TournamentRunner::Tick() {
    if (book_ && !scheduling_) return;  // the book is read when someone asks
    Outbox out;
    bool announce = false;
    int mapId = 0, type = 0;
    {
        std::lock_guard lock(mutex_);
        EnsureLocked(state_.Now(), out, announce);
        if (current_) {
            // Copied while the mutex is held, because current_ may be another tournament by the
            // time the broadcast goes out.
            mapId = current_->t.mapId;
            type = current_->t.type;
        }
    }
    Deliver(out);
    if (announce) delivery_.SendToAll(Frame(ev::NEW_TOURNAMENT_STARTED, NewTournamentNotyficationData{type, mapId}));
}

void TournamentRunner::Announce() {
    // Running takes mutex_ itself, so callers must have released it.
    if (auto d = Running())
        delivery_.SendToAll(Frame(ev::NEW_TOURNAMENT_STARTED, NewTournamentNotyficationData{d->type, d->mapId}));
}

std::string TournamentRunner::Status(const Live& live, int64_t now) const { return Status(live.t, live.persons(), now); }

// The order of the checks decides the answer: a finished tournament is ENDED even if full, and a
// full one is CLOSE_BY_USERS even in its closing seconds. With exactly kJoinClosesSeconds left it
// is still OPEN, matching the comparison used for joins.
std::string TournamentRunner::Status(const TournamentRecord& t, int persons, int64_t now) {
    int64_t end = t.timeStart + t.duration;
    if (t.settled || now >= end) return "ENDED";
    if (persons >= t.maxParticipants) return "CLOSE_BY_USERS";
    if (end - now < kJoinClosesSeconds) return "CLOSED";
    return "OPEN";
}

TournamentData TournamentRunner::Current(const std::string& playerId) {
    if (book_) return SharedCurrent(playerId);
    Outbox out;
    bool announce = false;
    TournamentData d;
    int64_t now = state_.Now();
    {
        std::lock_guard lock(mutex_);
        EnsureLocked(now, out, announce);
        // Between tournaments the last one is shown, with the status ENDED.
        const Live* shown = current_ ? &*current_ : previous_ ? &*previous_ : nullptr;
        if (!shown) {
            d.STATUS = "ENDED";  // none yet: the game asks again
            d.JOINED = "NO";
            return d;
        }
        const Live& l = *shown;
        d.ID = l.t.id;
        d.NUM_OF_PARTICIPANTS = l.persons();
        d.MAX_PARTICIPANTS = l.t.maxParticipants;
        d.DURATION = l.t.duration;
        d.TIME_START = static_cast<int>(l.t.timeStart);
        d.MAP_ID = l.t.mapId;
        d.ENTRY_FEE = l.t.entryFee;
        d.TYPE = l.t.type;
        d.STATUS = Status(l, now);
        d.DAY_TYPE = l.t.day;
        d.WEATHER_ID = l.t.weather;
        // An empty id, from a peer that has not named a player, counts as not joined.
        d.JOINED = !playerId.empty() && l.Find(playerId) >= 0 ? "YES" : "NO";
    }
    Deliver(out);
    if (announce) delivery_.SendToAll(Frame(ev::NEW_TOURNAMENT_STARTED, NewTournamentNotyficationData{d.TYPE, d.MAP_ID}));
    return d;
}

// Looks in memory before the storage and keeps the last one loaded in looked_. The pointer refers
// to a member, so it is valid while mutex_ is held and until that member is replaced.
const TournamentRunner::Live* TournamentRunner::FindLocked(int tournamentId) {
    if (current_ && current_->t.id == tournamentId) return &*current_;
    if (previous_ && previous_->t.id == tournamentId) return &*previous_;
    if (looked_ && looked_->t.id == tournamentId) return &*looked_;
    auto t = state_.WithStorage([&](Storage& s) { return s.FindTournament(tournamentId); });
    if (!t) return nullptr;
    looked_ = LoadLive(*t);
    return &*looked_;
}

CurrentTournamentData TournamentRunner::Status(int tournamentId, const std::string& playerId) {
    if (book_) return SharedStatus(tournamentId, playerId);
    std::lock_guard lock(mutex_);
    // Ids of 0 or below skip the lookup and are answered as UNKNOWN. This call does not move the
    // schedule on.
    return StatusOf(tournamentId > 0 ? FindLocked(tournamentId) : nullptr, playerId);
}

CurrentTournamentData TournamentRunner::StatusOf(const Live* l, const std::string& playerId) {
    CurrentTournamentData d;
    if (!l) {
        d.STATUS = "UNKNOWN";
        d.JOINED = "NO";
        return d;
    }
    d.NUM_OF_PARTICIPANTS = l->persons();
    d.STATUS = Status(*l, state_.Now());
    d.JOINED = !playerId.empty() && l->Find(playerId) >= 0 ? "YES" : "NO";
    return d;
}

// Fills in what the player brings, with the name and country passed through CleanName. The fee
// must already be worked out, and the seat is left for the caller or the book to set.
TournamentEntry TournamentRunner::PersonEntry(int tournamentId, const std::string& playerId, const JoinTournamentData& join,
                                              int fee, int64_t now) {
    TournamentEntry e;
    e.tournamentId = tournamentId;
    e.playerId = playerId;
    e.playerName = GameState::CleanName(join.playerName);
    e.country = GameState::CleanName(join.playerCountry);
    e.coinsType = join.coinsType;
    e.fee = fee;
    e.joinedAt = now;
    return e;
}

TournamentJoinedData TournamentRunner::Join(const std::string& playerId, const JoinTournamentData& join) {
    if (book_) return SharedJoin(playerId, join);
    Outbox out;
    bool announce = false;
    TournamentJoinedData r;
    r.COINS_TYPE = join.coinsType;
    // NO is the starting answer, so each early return is a refusal and just the successful path
    // changes it.
    r.JOINED = "NO";
    r.ID = join.tournamentID;
    int64_t now = state_.Now();
    {
        std::lock_guard lock(mutex_);
        EnsureLocked(now, out, announce);
        if (!current_) {
            r.REASON = "ENDED";
            return r;
        }
        Live& l = *current_;
        if (clustered_) AddSeatsTakenElsewhereLocked(l);
        // The fee is the tournament's, whatever the game named.
        int fee = TournamentSchedule::Fee(l.t.entryFee, join.coinsType);
        // The first reason that applies is the one reported, so a player already seated hears
        // ALREADY_JOINED even when the tournament is full.
        if (join.tournamentID != l.t.id) r.REASON = "ENDED";
        else if (fee < 0) r.REASON = "BAD_COINS";
        else if (l.Find(playerId) >= 0) r.REASON = "ALREADY_JOINED";
        else if (l.persons() >= l.t.maxParticipants) r.REASON = "FULL";
        else if (l.end() - now < kJoinClosesSeconds) r.REASON = "CLOSED";
        if (r.REASON.empty()) {
            TournamentEntry e = PersonEntry(l.t.id, playerId, join, fee, now);
            // Follows the last seat and not the number of entries, since leaving makes gaps: after
            // seats 0, 1, 2 lose seat 1, the next is 3, where the count would give 2 again.
            e.seat = l.entries.empty() ? 0 : l.entries.back().seat + 1;
            // Stored before it is added in memory; if the storage throws, no seat exists here that
            // the storage lacks.
            state_.WithStorage([&](Storage& s) { s.SaveTournamentEntry(e); });
            l.Add(e);
            if (scheduling_) SeatRivalsLocked(l, now);  // the schedule's owner seats them
            r.JOINED = "YES";
            r.COINS_VALUE = fee;
            log_->debug("player '{}' joined tournament {} for {} coins of type {}", playerId, l.t.id, fee, join.coinsType);
        }
    }
    Deliver(out);
    if (announce) Announce();
    return r;
}

bool TournamentRunner::Leave(const std::string& playerId, int tournamentId) {
    if (book_) return SharedLeave(playerId, tournamentId);
    std::lock_guard lock(mutex_);
    if (!current_ || current_->t.id != tournamentId) return false;
    Live& l = *current_;
    int i = l.Find(playerId);
    // Rival ids can be worked out by anyone, so a rival's seat cannot be given back through this
    // call.
    if (i < 0 || l.entries[size_t(i)].rival) return false;
    state_.WithStorage([&](Storage& s) { s.DeleteTournamentEntry(l.t.id, playerId); });
    // The three lists share their indexes, so the same position has to go from each.
    l.entries.erase(l.entries.begin() + i);
    l.standings.erase(l.standings.begin() + i);
    l.lastCatchAt.erase(l.lastCatchAt.begin() + i);
    return true;
}

// Builds the ranking list from a sorted copy, leaving `live` in seat order. It touches no
// tournament members, so SharedParticipants can use it on its own snapshot without the mutex,
// while a Live that belongs to the runner needs it held.
std::vector<CParticipants> TournamentRunner::ParticipantsLocked(const Live& live) {
    std::vector<Scoring::Standing> order = live.standings;
    if (live.t.settled) Scoring::SettledOrder(order);
    else Scoring::Order(order);
    std::vector<CParticipants> list;
    list.reserve(order.size());
    for (auto& s : order) {
        CParticipants p;
        p.playerID = s.playerId;
        p.playerName = s.playerName;
        p.countryID = s.country;
        p.fishID = s.fishId;
        p.value = static_cast<float>(s.value);
        // Rivals have no connection to ask about and are shown as online.
        p.isOnline = s.rival || delivery_.IsOnline(s.playerId);
        p.isRival = s.rival;
        list.push_back(std::move(p));
    }
    return list;
}

std::vector<CParticipants> TournamentRunner::Participants(int tournamentId) {
    if (book_) return SharedParticipants(tournamentId);
    Outbox out;
    bool announce = false;
    std::vector<CParticipants> list;
    {
        std::lock_guard lock(mutex_);
        // A game polling the one that just ended sees it settled.
        EnsureLocked(state_.Now(), out, announce);
        if (const Live* l = FindLocked(tournamentId)) list = ParticipantsLocked(*l);
    }
    Deliver(out);
    if (announce) Announce();
    return list;
}

std::string TournamentRunner::ParticipantsJson(int tournamentId) { return json::ToText(Participants(tournamentId)); }

// `refusal` must be empty on entry, because the result is whether it still is. A refused fish
// changes no standing, though the EnsureLocked step before it may have produced messages, which
// are delivered either way.
bool TournamentRunner::Catch(const std::string& playerId, const TournamentFishData& fish, std::string& refusal) {
    if (book_) return SharedCatch(playerId, fish, refusal);
    Outbox out;
    bool announce = false;
    int64_t now = state_.Now();
    {
        std::lock_guard lock(mutex_);
        EnsureLocked(now, out, announce);
        if (!current_) {
            refusal = "no tournament is running";
            return false;
        }
        Live& l = *current_;
        if (clustered_) AddSeatsTakenElsewhereLocked(l);
        int i = l.Find(playerId);
        // The check for i < 0 stands before the entry is read, as Find returns -1 for a player
        // without a seat.
        if (fish.tournamentID != l.t.id) refusal = "not the running tournament";
        else if (i < 0 || l.entries[size_t(i)].rival) refusal = "not a participant";
        else if (!rivals_.Lives(l.t.mapId, fish.fishID)) refusal = "no such fish on this map";
        else if (!std::isfinite(fish.weight) || fish.weight <= 0 || fish.weight >= 10000) refusal = "implausible weight";
        // Weights travel as 32-bit floats; the game rounds them to grams of two decimals.
        if (refusal.empty()) AddCatchLocked(l, i, fish.fishID, std::round(double(fish.weight) * 100) / 100, now, out);
        if (clustered_) SaveCatches(out);
    }
    Deliver(out);
    if (announce) Announce();
    return refusal.empty();
}

std::optional<TournamentRecord> TournamentRunner::Running() {
    std::lock_guard lock(mutex_);
    if (book_) RefreshLocked(state_.Now());
    if (!current_) return std::nullopt;
    // Returned as a copy, so the caller can use it after the mutex is released.
    return current_->t;
}

std::vector<TournamentEntry> TournamentRunner::Entries(int tournamentId) {
    std::lock_guard lock(mutex_);
    if (book_) RefreshLocked(state_.Now());
    const Live* l = FindLocked(tournamentId);
    return l ? l->entries : std::vector<TournamentEntry>{};
}

// ---- With a shared book ----

bool TournamentRunner::DueHere(const TournamentRecord* latest, int64_t now) const {
    // True when this process owns the schedule and there is something to start or settle. A null
    // `latest` means that no tournament exists yet. The check lets ordinary requests skip Tick,
    // its mutex and a full read of the seats.
    return scheduling_ && (!latest || latest->settled || now >= latest->timeStart + latest->duration);
}

const TournamentRunner::Live* TournamentRunner::FindStoredLocked(int tournamentId) {
    // The cached copy is reused once settled; an unsettled one may still gain seats and fish, so
    // it is loaded again.
    if (looked_ && looked_->t.id == tournamentId && looked_->t.settled) return &*looked_;
    auto t = state_.WithStorage([&](Storage& s) { return s.FindTournament(tournamentId); });
    if (!t) return nullptr;
    looked_ = LoadLive(*t);
    return &*looked_;
}

TournamentData TournamentRunner::SharedCurrent(const std::string& playerId) {
    int64_t now = state_.Now();
    auto b = book_->Look(playerId);
    if (DueHere(b ? &b->t : nullptr, now)) {
        Tick();
        // Looked up again because Tick may have settled this tournament and started another.
        b = book_->Look(playerId);
    }
    TournamentData d;
    if (!b) {
        d.STATUS = "ENDED";  // none yet: the game asks again
        d.JOINED = "NO";
        return d;
    }
    const TournamentRecord& t = b->t;
    d.ID = t.id;
    d.NUM_OF_PARTICIPANTS = b->persons;
    d.MAX_PARTICIPANTS = t.maxParticipants;
    d.DURATION = t.duration;
    d.TIME_START = static_cast<int>(t.timeStart);
    d.MAP_ID = t.mapId;
    d.ENTRY_FEE = t.entryFee;
    d.TYPE = t.type;
    d.STATUS = Status(t, b->persons, now);
    d.DAY_TYPE = t.day;
    d.WEATHER_ID = t.weather;
    d.JOINED = !playerId.empty() && b->joined ? "YES" : "NO";
    return d;
}

CurrentTournamentData TournamentRunner::SharedStatus(int tournamentId, const std::string& playerId) {
    CurrentTournamentData d;
    auto b = tournamentId > 0 ? book_->Look(playerId) : std::nullopt;
    // The book knows the latest tournament alone; older ids are answered from the storage below.
    if (b && b->t.id == tournamentId) {
        d.NUM_OF_PARTICIPANTS = b->persons;
        d.STATUS = Status(b->t, b->persons, state_.Now());
        d.JOINED = !playerId.empty() && b->joined ? "YES" : "NO";
        return d;
    }
    std::lock_guard lock(mutex_);
    return StatusOf(tournamentId > 0 ? FindStoredLocked(tournamentId) : nullptr, playerId);
}

TournamentJoinedData TournamentRunner::SharedJoin(const std::string& playerId, const JoinTournamentData& join) {
    TournamentJoinedData r;
    r.COINS_TYPE = join.coinsType;
    r.JOINED = "NO";
    r.ID = join.tournamentID;
    int64_t now = state_.Now();
    auto b = book_->Look(playerId);
    if (DueHere(b ? &b->t : nullptr, now)) {
        Tick();
        b = book_->Look(playerId);
    }
    if (!b || b->t.settled || now >= b->t.timeStart + b->t.duration) {
        r.REASON = "ENDED";
        return r;
    }
    const TournamentRecord& t = b->t;
    int fee = TournamentSchedule::Fee(t.entryFee, join.coinsType);
    // An early check on a look that may be outdated a moment later. It spares the book hopeless
    // joins and gives the finer reasons, but the seat itself is decided by the book's Join.
    if (join.tournamentID != t.id) r.REASON = "ENDED";
    else if (fee < 0) r.REASON = "BAD_COINS";
    else if (b->joined) r.REASON = "ALREADY_JOINED";
    else if (b->persons >= t.maxParticipants) r.REASON = "FULL";
    else if (t.timeStart + t.duration - now < kJoinClosesSeconds) r.REASON = "CLOSED";
    if (!r.REASON.empty()) return r;
    TournamentEntry e = PersonEntry(t.id, playerId, join, fee, now);
    // The book decides between joins on several processes at once, and numbers the seat.
    r.REASON = book_->Join(e, t.maxParticipants);
    if (!r.REASON.empty()) return r;
    try {
        state_.WithStorage([&](Storage& s) { s.SaveTournamentEntry(e); });
    } catch (...) {
        // Gives the seat back when it could not be stored, so the book does not list a player whom
        // the storage has no entry for. The exception still reaches the caller.
        book_->Leave(t.id, playerId);
        throw;
    }
    if (scheduling_) {
        std::lock_guard lock(mutex_);
        // Brings the person just seated into current_, so the number of rivals still needed is
        // worked out with them included.
        RefreshLocked(now);
        if (current_) SeatRivalsLocked(*current_, now);
    }
    r.JOINED = "YES";
    r.COINS_VALUE = fee;
    log_->debug("player '{}' joined tournament {} for {} coins of type {}", playerId, t.id, fee, join.coinsType);
    return r;
}

bool TournamentRunner::SharedLeave(const std::string& playerId, int tournamentId) {
    // The book is asked first; if it gives back no seat, the stored entry is left alone.
    if (!book_->Leave(tournamentId, playerId)) return false;
    state_.WithStorage([&](Storage& s) { s.DeleteTournamentEntry(tournamentId, playerId); });
    return true;
}

std::vector<CParticipants> TournamentRunner::SharedParticipants(int tournamentId) {
    int64_t now = state_.Now();
    auto snap = book_->Recent();
    // A game polling the one that just ended sees it settled.
    if (DueHere(snap ? &snap->t : nullptr, now)) {
        Tick();
        // Reads Latest here, since Recent may still return the standings from before the
        // settlement.
        snap = book_->Latest();
    }
    if (snap && snap->t.id == tournamentId) return ParticipantsLocked(LiveOf(*snap));
    std::lock_guard lock(mutex_);
    const Live* l = tournamentId > 0 ? FindStoredLocked(tournamentId) : nullptr;
    return l ? ParticipantsLocked(*l) : std::vector<CParticipants>{};
}

bool TournamentRunner::SharedCatch(const std::string& playerId, const TournamentFishData& fish, std::string& refusal) {
    int64_t now = state_.Now();
    // The tournament as last looked at: its id, map and end do not change, and the catch's
    // script checks the seat and that it is still running. A look only when that is not it.
    std::optional<TournamentRecord> t;
    {
        // A separate mutex held just for the copy, so a catch does not wait for work done under
        // mutex_.
        std::lock_guard lock(seenMutex_);
        t = seen_;
    }
    // Assumed when no look is needed. A player without a seat is then turned away by the book's
    // AddCatch, with the same refusal.
    bool joined = true;
    if (!t || t->id != fish.tournamentID || DueHere(&*t, now)) {
        auto b = book_->Look(playerId);
        if (DueHere(b ? &b->t : nullptr, now)) {
            Tick();
            b = book_->Look(playerId);
        }
        t = b ? std::optional(b->t) : std::nullopt;
        joined = b && b->joined;
        // Taken after Tick and Look have returned, so neither runs with seenMutex_ held.
        std::lock_guard lock(seenMutex_);
        seen_ = t;
    }
    if (!t || t->settled || now >= t->timeStart + t->duration) refusal = "no tournament is running";
    else if (fish.tournamentID != t->id) refusal = "not the running tournament";
    else if (!joined) refusal = "not a participant";
    else if (!rivals_.Lives(t->mapId, fish.fishID)) refusal = "no such fish on this map";
    else if (!std::isfinite(fish.weight) || fish.weight <= 0 || fish.weight >= 10000) refusal = "implausible weight";
    if (!refusal.empty()) return false;
    // Weights travel as 32-bit floats; the game rounds them to grams of two decimals.
    double weight = std::round(double(fish.weight) * 100) / 100;
    // Counting comes before storing, so a fish the book refuses leaves no stored catch. The weight
    // passed is the rounded one: a float of 2.3499999 counts as 2.35.
    auto counted = book_->AddCatch(t->id, playerId, fish.fishID, weight, now);
    if (!counted) {
        refusal = "not a participant";
        return false;
    }
    state_.WithStorage([&](Storage& s) { s.SaveTournamentCatch(TournamentCatch{t->id, playerId, fish.fishID, weight, now}); });
    std::string frame = Frame(ev::USER_CATCH_FISH, PlayerCatchFishInfoData{playerId, counted->name, fish.fishID,
                                                                            static_cast<float>(weight)});
    // The book names the recipients, so people seated through other processes are included without
    // reading the full list of seats.
    for (auto& other : counted->others) delivery_.SendToPlayer(other, frame);
    return true;
}

}  // namespace lakeside::server
