#pragma once

namespace lakeside {

// The competition screens: the menu's Tournaments, Rankings and Records panels, the
// daily-record reward and the in-location tournament tracker.
void RegisterOnlineTemplates();

}  // namespace lakeside
