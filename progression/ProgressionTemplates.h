#pragma once

namespace lakeside {

// Registers the shared windows by name: "MessageBox", "QuickNotification", "BanNotification",
// "SpinnerWindow", "PlayerHeader", "ProfilePanel", "ChangeNamePanel" and "LevelUpPanel".
// Safe to call more than once. Call it before the game-state object is created, which
// looks the first four up when it wakes.
void RegisterProgressionTemplates();

}  // namespace lakeside
