/*
 * Stateless helpers that turn competition numbers into label keys, clock texts, page indexes and
 * payouts. Negative times count as zero, and a place outside 1 to 3 earns nothing.
 */
#include "online/CompetitionRules.h"

#include <cstdio>

namespace lakeside {

const char* CompetitionRules::TaskKey(int type) {
    switch (type) {
        case 0: return "NUMBER_OF_CAUGHT_FISH";
        case 1: return "WEIGHT_OF_CAUGHT_FISH";
        case 2: return "BEST_CAUGHT_FISH";
        default: return "";
    }
}

const char* CompetitionRules::DayStageKey(int day) {
    // The stages as the location lights them: 0 sunset, 1 noon, 2 dusk.
    switch (day) {
        case 0: return "SUNSET";
        case 1: return "NOON";
        case 2: return "DUSK";
        default: return "";
    }
}

std::string CompetitionRules::DetailsTime(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    // 3725 seconds are 62 minutes and 5 seconds; the minutes wrap to 2, giving "02m : 05s".
    std::snprintf(buf, sizeof buf, "%02dm : %02ds", (seconds / 60) % 60, seconds % 60);
    return buf;
}

std::string CompetitionRules::RecordsTime(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02dh : %02dm", (seconds / 3600) % 24, (seconds / 60) % 60);
    return buf;
}

int CompetitionRules::LastPage(int totalUsers, int pageSize) {
    if (pageSize <= 0 || totalUsers <= 0) return 0;
    int whole = totalUsers / pageSize, rest = totalUsers % pageSize;
    // Doubling the rest finds the half without fractions. 70 users at 20 a page give 3 rest 10, a
    // half on an odd quotient, so the result is 4.
    if (rest * 2 > pageSize || (rest * 2 == pageSize && whole % 2 == 1)) ++whole;
    return whole;
}

int CompetitionRules::Prize(int place, int pool) {
    switch (place) {
        // Widened so that the multiplication cannot overflow int. A pool of 105 pays 73, 21 and
        // 10, and the 1 lost to rounding goes to nobody.
        case 1: return static_cast<int>(static_cast<long long>(pool) * 7 / 10);
        case 2: return static_cast<int>(static_cast<long long>(pool) * 2 / 10);
        case 3: return pool / 10;
        default: return 0;
    }
}

int CompetitionRules::PlacePoints(int place, int pointsPrize) {
    switch (place) {
        case 1: return pointsPrize;
        case 2: return pointsPrize * 2 / 10;
        case 3: return pointsPrize / 10;
        default: return 0;
    }
}

}  // namespace lakeside
