#pragma once
#include <string>

#include "server/TournamentScoring.h"

namespace lakeside::server {

// A standing as the Redis scripts keep it: one text "catches value fish best reachedAt", and
// the Lua functions that count a fish into it exactly as TournamentScoring::AddCatch does.
class RedisStanding {
public:
    // Defines st_read(text), st_text(t) and st_add(task, t, fish, weight, at) for a script.
    static const char* Lua();
    // Fills the counted part of s (the names and the seat stay); an empty text is no fish yet.
    static void Read(const std::string& text, TournamentScoring::Standing& s);
    static std::string Text(const TournamentScoring::Standing& s);
    // A double as the scripts read it back: every bit of it.
    static std::string Exact(double v);
};

}  // namespace lakeside::server
