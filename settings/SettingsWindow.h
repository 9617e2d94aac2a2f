#pragma once
#include "platform/engine/Math.h"
#include "gameui/UiKit.h"

namespace lakeside {

class Button;
class SettingsManager;
class Transform;
class World;

// Builds a scene's settings window (hidden until opened) with its manager, and the button
// that opens it. The main menu and every location have one.
class SettingsWindow {
public:
    enum Tab { Graphics, Game, Language, Display, Keys, TabCount };

    static SettingsManager* Build(World& world, Transform* canvas);
    static Button* OpenButton(Transform* parent, Vector2 pos, Vector2 size, UiKit::Anchor anchor);
};

}  // namespace lakeside
