#pragma once
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace lakeside {
class GameObject;
class InputState;
class World;
}  // namespace lakeside

namespace lakeside::test {

// Drives a world's user interface the way a player would: through the input state and the
// real event system, so a hidden, covered or disabled control does not react.
class UiDriver {
public:
    explicit UiDriver(World& world, float frameSeconds = 1.f / 60.f);

    World& world() const { return world_; }
    InputState& input() const;
    void Step(int frames = 1);

    // By path from a root object: "Canvas/Shop/BuyButton". Inactive objects are found too.
    GameObject* Find(std::string_view path) const;
    // The element's centre in screen pixels (layout resolved first).
    Vector2 CenterOf(GameObject* element) const;
    // The top-most element under a screen point.
    GameObject* ObjectAt(Vector2 screen) const;

    // Moves there, presses and releases the left button, a frame each. True when the press
    // landed on the element or on something inside it. False too for an unknown path.
    bool Click(std::string_view path);
    bool Click(GameObject* element);
    void ClickAt(Vector2 screen);
    // Presses on one element, moves in steps onto the other and releases there.
    bool Drag(std::string_view fromPath, std::string_view toPath, int steps = 6);
    void DragBetween(Vector2 from, Vector2 to, int steps = 6);
    void MoveTo(Vector2 screen);
    void Press(Vector2 screen);
    void Release(Vector2 screen);

    // What the player reads in the element: its Text (or the first one inside it) without markup.
    std::string ReadText(std::string_view path) const;
    // The same with the markup.
    std::string ReadRawText(std::string_view path) const;

private:
    World& world_;
    float frame_;
};

}  // namespace lakeside::test
