#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/Storage.h"
#include "server/TournamentScoring.h"

namespace lakeside::server {

// The running public tournament as several processes share it: the tournament the schedule's
// owner started last, its seats and each seat's standing. A join and a catch are each one step,
// so every process answers from the same standings at once and nobody is seated twice.
class TournamentBook {
public:
    struct Seat {
        TournamentEntry entry;
        TournamentScoring::Standing standing;  // playerId, name, country, rival and seat filled in
        int64_t lastCatchAt = 0;
    };
    struct Snapshot {
        TournamentRecord t;
        std::vector<Seat> seats;  // in seat order
    };

    virtual ~TournamentBook() = default;

    // The latest tournament with its seats; none before the first.
    virtual std::optional<Snapshot> Latest() = 0;
    // The same for a game's poll of the standings, which may be a moment old.
    virtual std::optional<Snapshot> Recent() { return Latest(); }
    // The latest tournament, how many people it seats and whether the player is one of them:
    // what a status answer needs, without reading every seat.
    struct Brief {
        TournamentRecord t;
        int persons = 0;
        bool joined = false;
    };
    virtual std::optional<Brief> Look(const std::string& playerId) = 0;
    // The schedule's owner started it: it becomes the latest, with no seats. False when the
    // book holds a tournament with that id or a newer one already.
    virtual bool Start(const TournamentRecord& t) = 0;
    // A tournament from the storage with its seats and standings, at start-up; kept as it is
    // when the book already holds one as new or newer.
    virtual void Restore(const Snapshot& s) = 0;
    // Seats e in the latest tournament: a person takes the next seat number (written to e.seat),
    // a rival only the seat e names while that is the next. The refusal ("ALREADY_JOINED",
    // "FULL", "ENDED"), empty when seated.
    virtual std::string Join(TournamentEntry& e, int maxPersons) = 0;
    virtual bool Leave(int tournamentId, const std::string& playerId) = 0;
    // Counts a fish of a seated player of the latest tournament by its task; with expected >= 0
    // only while the seat has exactly that many (a rival's). The seat's new standing, its name,
    // and the other people seated, who are told of the fish.
    struct Counted {
        TournamentScoring::Standing standing;
        std::string name;
        std::vector<std::string> others;
    };
    virtual std::optional<Counted> AddCatch(int tournamentId, const std::string& playerId, int fishId, double weight,
                                            int64_t at, int expected = -1) = 0;
    enum class Settled { Now, Already, FishCameMeanwhile };
    // Marks it settled while its seats still have `catches` fish in all, so no fish counted
    // after the places were decided is lost.
    virtual Settled Settle(int tournamentId, int catches) = 0;
};

}  // namespace lakeside::server
