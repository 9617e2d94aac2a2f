#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/Record.h"

namespace lakeside::server {

// The named anglers the server seats when a tournament has too few people, and the fish they
// land: species and weights from the map's own fish list, one every minute or two, the pace of
// a good player. Every draw follows from the tournament, the seat and the catch number, so a
// restart continues the same contest.
class TournamentRivals {
public:
    struct MapFish {
        int fishID = 0;
        std::vector<float> weight;  // lightest and heaviest on that map, kg
        LK_FIELDS(fishID, weight)
    };
    struct MapFishes {
        std::vector<MapFish> fishes;
        LK_FIELDS(fishes)
    };
    struct File {
        std::vector<MapFishes> Items;
        LK_FIELDS(Items)
    };
    struct Catch {
        int64_t at = 0;
        int fishId = 0;
        double weight = 0;
    };

    static constexpr int kMinGapSeconds = 60;
    static constexpr int kMaxGapSeconds = 150;

    // The catalog's fish per map; throws std::runtime_error when the file cannot be used.
    static TournamentRivals Load(const std::string& fishLocationsPath);
    explicit TournamentRivals(std::vector<std::vector<MapFish>> maps = {});

    bool HasFish(int mapId) const;
    // Whether the fish lives on that map (any fish when the lists are unknown).
    bool Lives(int mapId, int fishId) const;
    // The k-th catch (0-based) of the rival in that seat, landed after the previous one.
    Catch NextCatch(int tournamentId, int seat, int k, int mapId, int64_t after) const;

    static std::string Name(int tournamentId, int seat);
    static std::string Id(int tournamentId, int seat);
    static std::string Country(int tournamentId, int seat);

private:
    std::vector<std::vector<MapFish>> maps_;
};

}  // namespace lakeside::server
