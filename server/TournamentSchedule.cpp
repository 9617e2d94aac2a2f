/*
 * Turns the JSON text of the tournament rotation into checked entries, works out joining fees and
 * finds the default path. Load reads the whole file and hands it to FromText, which parses, checks
 * and only then builds the object, so a schedule obtained this way has at least one entry and its
 * values lie in range. Failures come out as std::runtime_error carrying the origin. The public
 * constructor takes entries as given, without these checks.
 */
#include "server/TournamentSchedule.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/json/JsonCodec.h"

namespace lakeside::server {

namespace fs = std::filesystem;

TournamentSchedule::TournamentSchedule(std::vector<Entry> entries) : entries_(std::move(entries)) {}

TournamentSchedule TournamentSchedule::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the tournament schedule " + path);
    std::stringstream text;
    text << in.rdbuf();
    return FromText(text.str(), path);
}

TournamentSchedule TournamentSchedule::FromText(const std::string& text, const std::string& origin) {
    File f;
    try {
        f = json::FromText<File>(text);
    } catch (const std::exception& e) {
        throw std::runtime_error("the tournament schedule " + origin + " is not valid: " + e.what());
    }
    // at() and next() take the index modulo the number of entries, so an empty list would divide
    // by zero there.
    if (f.Items.empty()) throw std::runtime_error("the tournament schedule " + origin + " lists no tournament");
    for (size_t i = 0; i < f.Items.size(); ++i) {
        const Entry& e = f.Items[i];
        const char* bad = nullptr;
        // The first failing field in this chain is the one reported: duration 100 with weather 9
        // is called a bad duration.
        if (e.mapID < 0 || e.mapID >= kMapCount) bad = "mapID";
        else if (e.type < 0 || e.type > 2) bad = "type";
        else if (e.entryFee < 0 || e.entryFee > 1000000) bad = "entryFee";
        else if (e.duration < kMinDuration || e.duration > 7 * 86400) bad = "duration";
        else if (e.maxParticipants < 1 || e.maxParticipants > 100000) bad = "maxParticipants";
        else if (e.weather < 0 || e.weather > 3) bad = "weather";
        else if (e.day < 0 || e.day > 2) bad = "day";
        if (bad)
            throw std::runtime_error("the tournament schedule " + origin + ": entry " + std::to_string(i) + " has a bad " + bad);
    }
    return TournamentSchedule(std::move(f.Items));
}

int TournamentSchedule::Fee(int entryFee, int coinsType) {
    if (coinsType == 0) return entryFee;
    // Whole division, then one more: 250 silver gives 2 + 1 = 3 gold.
    if (coinsType == 1) return entryFee / 100 + 1;
    return -1;
}

std::string TournamentSchedule::ContentDir() {
    // The game's own content folder when the operator names it, else the one it was built from.
    if (const char* env = std::getenv("LAKESIDE_CONTENT_DIR"); env && *env) return env;
#ifdef LAKESIDE_SOURCE_CONTENT
    return LAKESIDE_SOURCE_CONTENT;
#else
    return "content";
#endif
}

std::string TournamentSchedule::DefaultPath() { return (fs::path(ContentDir()) / "server" / "tournaments.json").string(); }

}  // namespace lakeside::server
