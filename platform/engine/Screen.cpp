/*
 * Answers the window size from the current world's ScreenSizeHolder, or from a process-wide pair
 * when there is no world or holder. SetSize follows the same choice, so with a holder present the
 * process-wide pair stays as it was.
 */
#include "platform/engine/Screen.h"

#include "platform/engine/ScreenSizeHolder.h"
#include "platform/engine/World.h"

namespace lakeside {

namespace {
int g_width = 1920, g_height = 1080;
}

Vector2 Screen::size(const World& world) {
    if (auto* holder = world.GetSystem<ScreenSizeHolder>()) return holder->screenSize();
    return {static_cast<float>(g_width), static_cast<float>(g_height)};
}

int Screen::width() {
    World* w = World::Current();
    return w ? static_cast<int>(size(*w).x) : g_width;
}

int Screen::height() {
    World* w = World::Current();
    return w ? static_cast<int>(size(*w).y) : g_height;
}

void Screen::SetSize(int width, int height) {
    // Neither side goes below 1: 0 by 600 is passed on as 1 by 600.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    World* w = World::Current();
    if (w)
        if (auto* holder = w->GetSystem<ScreenSizeHolder>()) {
            holder->SetScreenSize(width, height);
            return;
        }
    g_width = width;
    g_height = height;
}

}  // namespace lakeside
