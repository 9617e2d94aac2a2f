#pragma once
#include <string>
#include <vector>

#include "platform/json/Record.h"

namespace lakeside::server {

// The rolling order of public tournaments, read from a JSON file ({"Items": [...]}). Each
// tournament starts when the one before it ends and takes the next entry, round and round.
class TournamentSchedule {
public:
    struct Entry {
        int mapID = 0;
        int type = 0;      // 0 most fish, 1 heaviest total, 2 best single fish
        int entryFee = 0;  // silver coins; gold is derived from it
        int duration = 0;  // seconds
        int maxParticipants = 0;
        int weather = 0;  // 0 clear .. 3 storm
        int day = 0;      // 0 sunset, 1 noon, 2 dusk
        LK_FIELDS(mapID, type, entryFee, duration, maxParticipants, weather, day)
    };
    struct File {
        std::vector<Entry> Items;
        LK_FIELDS(Items)
    };

    static constexpr int kMinDuration = 120;  // joining closes in the last minute
    static constexpr int kMapCount = 10;

    // Throws std::runtime_error naming the file and the first bad entry.
    static TournamentSchedule Load(const std::string& path);
    static TournamentSchedule FromText(const std::string& text, const std::string& origin);
    explicit TournamentSchedule(std::vector<Entry> entries = {});

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    const Entry& at(int index) const { return entries_[static_cast<size_t>(index) % entries_.size()]; }
    int next(int index) const { return static_cast<int>((static_cast<size_t>(index) + 1) % entries_.size()); }

    // The fee of a join in that coin type (0 silver, 1 gold), or -1 for another type.
    static int Fee(int entryFee, int coinsType);

    // The file in the server's content, found as the game finds its own.
    static std::string DefaultPath();
    static std::string ContentDir();

private:
    std::vector<Entry> entries_;
};

}  // namespace lakeside::server
