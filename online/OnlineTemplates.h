#pragma once

namespace lakeside {

class Transform;

// The competition screens: the menu's Tournaments, Rankings and Records panels, the
// daily-record reward and the in-location tournament tracker.
void RegisterOnlineTemplates();

// The Back button in a menu panel's top-left corner: to the start menu, as Esc does.
void AddBackButton(Transform* panel);

}  // namespace lakeside
