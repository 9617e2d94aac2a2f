#pragma once
#include "platform/engine/Math.h"

namespace lakeside {

class World;

// The window's size in pixels, set by the backend (and by tests). Per world: it lives in the
// world's screen size holder (the event system); without one a process-wide value (default 1920×1080) is used.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static Vector2 size(const World& world);
};

}  // namespace lakeside
