/*
 * Keeps a standing as one line of five numbers separated by spaces, and supplies both ends of it:
 * Lua helpers for the scripts, and C++ that writes and parses the same line. The order of the five
 * must stay the same in st_read, st_text, Read and Text.
 */
#include "server/RedisStanding.h"

#include <cstdio>
#include <cstdlib>

namespace lakeside::server {

// With task 1, a standing of 2 catches and value 3.5 that gets a fish of 1.5 becomes 3 catches and
// value 5. With task 2 the value moves only for a fish heavier than the best, so an equal weight
// keeps the earlier reachedAt.
const char* RedisStanding::Lua() {
    return R"(
local function st_read(text)
  local t = {0, 0, -1, 0, 0}
  if not text or text == '' then return t end
  local i = 1
  for x in string.gmatch(text, '%S+') do t[i] = tonumber(x); i = i + 1 end
  return t
end
local function st_text(t)
  return string.format('%d %.17g %d %.17g %d', t[1], t[2], t[3], t[4], t[5])
end
local function st_add(task, t, fish, w, at)
  t[1] = t[1] + 1
  local heavier = t[3] < 0 or w > t[4]
  if heavier then t[4] = w; t[3] = fish end
  if task == 0 then t[2] = t[2] + 1; t[5] = at
  elseif task == 1 then t[2] = t[2] + w; t[5] = at
  elseif task == 2 and heavier then t[2] = w; t[5] = at end
  return t
end
)";
}

void RedisStanding::Read(const std::string& text, TournamentScoring::Standing& s) {
    s.catches = 0;
    s.value = 0;
    s.fishId = -1;
    s.best = 0;
    s.reachedAt = 0;
    if (text.empty()) return;
    const char* p = text.c_str();
    char* end = nullptr;
    s.catches = static_cast<int>(std::strtol(p, &end, 10));
    // Each call starts where the one before stopped, so the fields can only be parsed in this
    // order.
    s.value = std::strtod(end, &end);
    s.fishId = static_cast<int>(std::strtol(end, &end, 10));
    s.best = std::strtod(end, &end);
    s.reachedAt = std::strtoll(end, &end, 10);
}

std::string RedisStanding::Text(const TournamentScoring::Standing& s) {
    return std::to_string(s.catches) + " " + Exact(s.value) + " " + std::to_string(s.fishId) + " " + Exact(s.best) +
           " " + std::to_string(s.reachedAt);
}

std::string RedisStanding::Exact(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace lakeside::server
