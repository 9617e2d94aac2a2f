/*
 * Supplies the computer-run anglers of a tournament and computes their fish. Load turns the fish
 * file into one list per map, which HasFish, Lives and NextCatch index by map id. Names, ids and
 * catches are calculated from the tournament and seat numbers, so no random state has to be stored
 * between calls.
 */
#include "server/TournamentRivals.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/json/JsonCodec.h"

namespace lakeside::server {

namespace {
struct Rival {
    const char* name;
    const char* country;
};
constexpr Rival kRivals[] = {
    {"Marek Wędka", "Polish"},   {"Ingrid Fjell", "Norwegian"}, {"Pierre Lac", "French"},  {"Jonas Hecht", "German"},
    {"Aileen Brook", "English"}, {"Lucía Río", "Spanish"},      {"Olaf Sjö", "Swedish"},  {"Bence Tó", "Hungarian"},
    {"Ivan Okun", "Russian"},    {"Giulia Lago", "Italian"},    {"Emre Göl", "Turkish"},  {"Wei Lin", "Chinese"},
};
constexpr int kRivalCount = static_cast<int>(sizeof(kRivals) / sizeof(kRivals[0]));

// Tournament 7, seat 3 gives 7 * 5 + 3 = 38, and 38 % 12 = 2, the third entry. Neighbouring seats
// get different entries until the twelve are used up. Adding kRivalCount lifts a negative
// remainder before the cast to size_t.
const Rival& RivalOf(int tournamentId, int seat) {
    return kRivals[static_cast<size_t>((tournamentId * 5 + seat) % kRivalCount + kRivalCount) % kRivalCount];
}
}  // namespace

TournamentRivals::TournamentRivals(std::vector<std::vector<MapFish>> maps) : maps_(std::move(maps)) {}

TournamentRivals TournamentRivals::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the fish lists " + path);
    std::stringstream text;
    text << in.rdbuf();
    File f;
    try {
        f = json::FromText<File>(text.str());
    } catch (const std::exception& e) {
        throw std::runtime_error("the fish lists " + path + " are not valid: " + e.what());
    }
    std::vector<std::vector<MapFish>> maps;
    for (auto& m : f.Items) {
        // A map with no usable fish still gets its empty list, since the position in maps is the
        // map id.
        std::vector<MapFish> usable;
        for (auto& fish : m.fishes)
            if (fish.fishID >= 0 && fish.weight.size() == 2 && fish.weight[0] > 0 && fish.weight[1] >= fish.weight[0])
                usable.push_back(fish);
        maps.push_back(std::move(usable));
    }
    return TournamentRivals(std::move(maps));
}

bool TournamentRivals::HasFish(int mapId) const {
    return mapId >= 0 && static_cast<size_t>(mapId) < maps_.size() && !maps_[static_cast<size_t>(mapId)].empty();
}

bool TournamentRivals::Lives(int mapId, int fishId) const {
    // With no list for the map there is nothing to check against, so just negative ids are
    // refused.
    if (!HasFish(mapId)) return fishId >= 0;
    for (auto& f : maps_[static_cast<size_t>(mapId)])
        if (f.fishID == fishId) return true;
    return false;
}

TournamentRivals::Catch TournamentRivals::NextCatch(int tournamentId, int seat, int k, int mapId, int64_t after) const {
    // The same four numbers seed the same generator, so the draws must stay in this order: gap,
    // species, weight.
    std::seed_seq seed{tournamentId, seat, k, 0x7f4a7c15};
    std::mt19937 rng(seed);
    Catch c;
    c.at = after + std::uniform_int_distribution<int>(kMinGapSeconds, kMaxGapSeconds)(rng);
    if (!HasFish(mapId)) {
        c.fishId = 0;
        c.weight = 0.3;
        return c;
    }
    const auto& fishes = maps_[static_cast<size_t>(mapId)];
    const MapFish& f = fishes[std::uniform_int_distribution<size_t>(0, fishes.size() - 1)(rng)];
    // Mostly small fish, now and then a big one, as on the line.
    double u = std::uniform_real_distribution<double>(0, 1)(rng);
    // Squaring u favours the light end: between 1 and 5 kg, u = 0.5 gives 2 kg and u = 0.9 gives
    // 4.24 kg.
    double w = f.weight[0] + (f.weight[1] - f.weight[0]) * u * u;
    c.fishId = f.fishID;
    // Rounded to two decimals, with a floor of 0.01 so that a tiny fish does not become
    // weightless.
    c.weight = std::max(0.01, std::round(w * 100) / 100);
    return c;
}

std::string TournamentRivals::Name(int tournamentId, int seat) { return RivalOf(tournamentId, seat).name; }
std::string TournamentRivals::Country(int tournamentId, int seat) { return RivalOf(tournamentId, seat).country; }
std::string TournamentRivals::Id(int tournamentId, int seat) {
    return "rival-" + std::to_string(tournamentId) + "-" + std::to_string(seat);
}

}  // namespace lakeside::server
