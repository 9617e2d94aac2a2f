#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lakeside::server {

// How a tournament counts, orders and pays: plain rules over plain standings.
class TournamentScoring {
public:
    enum Task { MostFish = 0, HeaviestTotal = 1, BestFish = 2 };

    struct Standing {
        std::string playerId, playerName, country;
        bool rival = false;
        int seat = 0;        // join order
        double value = 0;    // fish, kg in total, or kg of the best fish
        int fishId = -1;     // the best fish so far; -1 before the first
        double best = 0;     // its weight
        int64_t reachedAt = 0;  // when the value last grew; 0 before the first catch
        int catches = 0;
    };

    // Counts one landed fish by the task.
    static void AddCatch(int task, Standing& s, int fishId, double weight, int64_t at);
    // Highest value first; a tie goes to whoever reached it first, then to the earlier seat.
    static void Order(std::vector<Standing>& standings);
    // The order at the end: people by their standing, then the rivals, who take no prize.
    static void SettledOrder(std::vector<Standing>& standings);
    // The prize of a place (1 to 3) from the pool; 0 for any other place.
    static int Prize(int place, int pool);
    // The pool: every person's entry fee in silver.
    static int Pool(int entryFee, int persons) { return entryFee * persons; }
};

}  // namespace lakeside::server
