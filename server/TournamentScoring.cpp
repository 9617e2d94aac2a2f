/*
 * Updates a standing for each landed fish, sorts standings and works out prizes. AddCatch keeps
 * value and reachedAt in step, and Ahead compares those two and then the seat, which both sorting
 * methods share. Nothing is stored between calls; the caller owns the standings.
 */
#include "server/TournamentScoring.h"

#include <algorithm>

namespace lakeside::server {

void TournamentScoring::AddCatch(int task, Standing& s, int fishId, double weight, int64_t at) {
    ++s.catches;
    bool heavier = s.fishId < 0 || weight > s.best;
    if (heavier) {
        s.best = weight;
        s.fishId = fishId;
    }
    switch (task) {
        case MostFish:
            s.value += 1;
            s.reachedAt = at;
            break;
        case HeaviestTotal:
            s.value += weight;
            s.reachedAt = at;
            break;
        case BestFish:
            // An equal weight is not heavier, so value and reachedAt stay and the earlier time
            // keeps deciding ties.
            if (heavier) {
                s.value = weight;
                s.reachedAt = at;
            }
            break;
        default: break;
    }
}

namespace {
bool Ahead(const TournamentScoring::Standing& a, const TournamentScoring::Standing& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.reachedAt != b.reachedAt) {
        // Zero stands for no catch yet, so at equal value that standing goes behind one with a
        // time instead of counting as the earliest.
        if (a.reachedAt == 0) return false;
        if (b.reachedAt == 0) return true;
        return a.reachedAt < b.reachedAt;
    }
    return a.seat < b.seat;
}
}  // namespace

void TournamentScoring::Order(std::vector<Standing>& standings) { std::stable_sort(standings.begin(), standings.end(), Ahead); }

void TournamentScoring::SettledOrder(std::vector<Standing>& standings) {
    std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
        if (a.rival != b.rival) return !a.rival;
        return Ahead(a, b);
    });
}

int TournamentScoring::Prize(int place, int pool) {
    // Whole coins, rounded down, in integers so 70 % of 1750 is 1225 and not 1224.
    switch (place) {
        // Widened first, because pool * 7 would overflow an int above 306783378.
        case 1: return static_cast<int>(int64_t{pool} * 7 / 10);
        case 2: return static_cast<int>(int64_t{pool} * 2 / 10);
        case 3: return static_cast<int>(int64_t{pool} / 10);
        default: return 0;
    }
}

}  // namespace lakeside::server
