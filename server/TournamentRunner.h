#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/logger.h>

#include "online/protocol/ProtocolRecords.h"
#include "server/GameState.h"
#include "server/Peer.h"
#include "server/ServerOptions.h"
#include "server/Storage.h"
#include "server/TournamentRivals.h"
#include "server/TournamentSchedule.h"
#include "server/TournamentScoring.h"

namespace lakeside::server {

// Runs the public tournaments: one at a time from the rolling schedule, each started as the one
// before it ends. It takes joins, scores catches by the task, tells the other participants of
// each catch, seats rivals when few people play, announces each new tournament and settles the
// places. Every tournament, join, catch and settlement is in the storage before it is answered,
// so a restart continues where it stopped. The clock is the game state's.
//
// Lock order: this object's mutex, then the storage (through the game state). Catches are
// stored, and frames to other players sent, after the mutex is released, so one slow write
// never holds up the other connections' polls.
class TournamentRunner {
public:
    static constexpr int kJoinClosesSeconds = 60;
    static constexpr int kDefaultRivals = 4;

    TournamentRunner(GameState& state, Delivery& delivery, std::shared_ptr<spdlog::logger> log, TournamentSchedule schedule,
                     TournamentRivals rivals, int rivalsWanted = kDefaultRivals);

    // From the server's options: the schedule and fish files read, rivals as asked. Throws
    // std::runtime_error when the schedule cannot be used.
    static std::unique_ptr<TournamentRunner> Create(const ServerOptions& options, GameState& state,
                                                    Delivery& delivery, std::shared_ptr<spdlog::logger> log);

    // Ends, settles, starts and announces as the clock says; lets rivals land their fish.
    void Tick();
    // Off while another process runs the schedule: this one then starts, settles and seats
    // nothing, and follows the tournament the others started: from the game state's shared
    // tournament book when it has one (every join and catch at once), else a second behind
    // from the shared storage, whose joins and catches the owner then also reads back before
    // settling.
    void SetScheduling(bool on);
    bool scheduling() const { return scheduling_; }

    protocol::TournamentData Current(const std::string& playerId);
    protocol::CurrentTournamentData Status(int tournamentId, const std::string& playerId);
    protocol::TournamentJoinedData Join(const std::string& playerId, const protocol::JoinTournamentData& join);
    // Gives a seat back (the game could not take the fee). False when there was none to give.
    bool Leave(const std::string& playerId, int tournamentId);
    // The participants in place order, as the JSON array the wire carries; "[]" for an unknown id.
    std::string ParticipantsJson(int tournamentId);
    std::vector<protocol::CParticipants> Participants(int tournamentId);
    // Counts a fish of a participant; false (with the reason) when it may not count.
    bool Catch(const std::string& playerId, const protocol::TournamentFishData& fish, std::string& refusal);

    // For tests and the admin: the tournament running now.
    std::optional<TournamentRecord> Running();
    std::vector<TournamentEntry> Entries(int tournamentId);

private:
    struct Live {
        TournamentRecord t;
        std::vector<TournamentEntry> entries;
        std::vector<TournamentScoring::Standing> standings;  // same order as entries
        std::vector<int64_t> lastCatchAt;                    // per entry, for the rivals' pace
        int64_t end() const { return t.timeStart + t.duration; }
        int persons() const;
        int Find(const std::string& playerId) const;
        void Add(const TournamentEntry& e);  // a new seat with no fish yet
    };
    // What a call leaves to do once the mutex is released: catches to store, then frames to send.
    struct Outbox {
        std::vector<TournamentCatch> catches;
        std::vector<std::pair<std::string, std::string>> frames;  // player, frame
    };

    void EnsureLocked(int64_t now, Outbox& out, bool& announce);
    void FollowLocked(int64_t now);
    // With a shared book: the latest tournament as the book has it now.
    void RefreshLocked(int64_t now);
    Live LoadLive(const TournamentRecord& t);
    static Live LiveOf(const TournamentBook::Snapshot& s);
    void StartNextLocked(int64_t now, int scheduleIndex, bool& announce);
    void SettleLocked(Live& live);
    // Seats other processes gave since the last read-back: a player who joined there a moment
    // ago is told of this catch, may fish here, and is not seated twice.
    void AddSeatsTakenElsewhereLocked(Live& live);
    void SeatRivalsLocked(Live& live, int64_t now);
    void RivalCatchesLocked(Live& live, int64_t now, Outbox& out);
    // False when the book did not count it (the seat is gone, or another process counted it).
    bool AddCatchLocked(Live& live, int index, int fishId, double weight, int64_t at, Outbox& out, int expected = -1);
    std::vector<protocol::CParticipants> ParticipantsLocked(const Live& live);
    const Live* FindLocked(int tournamentId);
    // Stores the outbox's catches (with other processes: before the mutex is let go).
    void SaveCatches(Outbox& out);
    void Deliver(Outbox& out);
    void Announce();
    std::string Status(const Live& live, int64_t now) const;
    static std::string Status(const TournamentRecord& t, int persons, int64_t now);
    protocol::CurrentTournamentData StatusOf(const Live* live, const std::string& playerId);
    static TournamentEntry PersonEntry(int tournamentId, const std::string& playerId,
                                       const protocol::JoinTournamentData& join, int fee, int64_t now);

    // With a shared book every call reads and changes the book without this object's mutex, so
    // the players of one process never queue behind each other's round trips; the schedule's
    // owner takes it only to start and settle on time.
    bool DueHere(const TournamentRecord* latest, int64_t now) const;
    protocol::TournamentData SharedCurrent(const std::string& playerId);
    protocol::CurrentTournamentData SharedStatus(int tournamentId, const std::string& playerId);
    protocol::TournamentJoinedData SharedJoin(const std::string& playerId, const protocol::JoinTournamentData& join);
    bool SharedLeave(const std::string& playerId, int tournamentId);
    std::vector<protocol::CParticipants> SharedParticipants(int tournamentId);
    bool SharedCatch(const std::string& playerId, const protocol::TournamentFishData& fish, std::string& refusal);
    // A finished tournament, from the storage.
    const Live* FindStoredLocked(int tournamentId);

    GameState& state_;
    Delivery& delivery_;
    std::shared_ptr<spdlog::logger> log_;
    TournamentSchedule schedule_;
    TournamentRivals rivals_;
    int rivalsWanted_;
    TournamentBook* book_;  // null: the seats are in this process

    std::mutex mutex_;
    std::optional<Live> current_;
    std::optional<Live> previous_;  // the one that ended last, for games still showing its results
    std::optional<Live> looked_;    // an older one asked for by id
    std::atomic<bool> scheduling_{true};
    bool clustered_ = false;        // other processes may write the same tournaments
    int64_t nextFollow_ = 0;
    std::mutex seenMutex_;
    std::optional<TournamentRecord> seen_;  // with a shared book: the latest, as a catch last looked it up        // when the storage is read back again (with other processes)
};

}  // namespace lakeside::server
