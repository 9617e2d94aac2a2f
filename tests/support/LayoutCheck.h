#pragma once
#include <string>
#include <vector>

#include "platform/ui/UiDrawItem.h"

namespace lakeside {
class World;
}

namespace lakeside::test {

// What a player would see as a mistake in the top window of the screen now: two buttons or
// texts on top of each other, a text too long for its box, something off the screen.
// Texts are taken where their letters went (ink from the painter), not by their rectangles.
// Whatever lies under a full-screen dimmer is covered and not looked at.
std::vector<std::string> FindLayoutFaults(World& world, const std::vector<UiTextInk>& ink, float screenWidth,
                                          float screenHeight);

// The rectangles of the buttons and texts on screen, for telling when a screen has settled.
std::string LayoutSignature(World& world);

}  // namespace lakeside::test
