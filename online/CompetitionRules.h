#pragma once
#include <string>

namespace lakeside {

// The small rules the competition screens share, as plain functions.
class CompetitionRules {
public:
    // Gold fee of a tournament: a hundredth of the silver fee plus one (50 -> 1, 250 -> 3).
    static int GoldFee(int entryFee) { return entryFee / 100 + 1; }
    // Label key of a tournament task; "" for another value.
    static const char* TaskKey(int type);
    // Label key of a day stage: 0 sunset, 1 noon, 2 dusk; "" for another value.
    static const char* DayStageKey(int day);
    // "{mm}m : {ss}s" of the minutes part (0 to 59) and the seconds part.
    static std::string DetailsTime(int seconds);
    // "{hh}h : {mm}m" of the hours part (0 to 23) and the minutes part.
    static std::string RecordsTime(int seconds);
    // The last page index: total / page size, halves to the even neighbour (45/20 -> 2, 50/20 -> 2).
    static int LastPage(int totalUsers, int pageSize);
    // The prize of a place (1 to 3) from the pool, 70/20/10 rounded down; 0 otherwise.
    static int Prize(int place, int pool);
    // The ranking points a place earns: 10, then a fifth and a tenth of it.
    static int PlacePoints(int place, int pointsPrize);
};

}  // namespace lakeside
