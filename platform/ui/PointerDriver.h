#pragma once
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace lakeside {

class InputState;
class World;

// Works the user interface the way a player's pointer does: it aims at an element's centre,
// moves the pointer there and presses and releases the left button through the input state,
// so the real event system decides what reacts (a hidden, covered or disabled control does
// not). The look-ups are immediate; a click spans frames, one pointer change per frame.
class PointerDriver {
public:
    // By path from a root object: "Canvas/Shop/BuyButton". Inactive objects are found too.
    static GameObject* Find(World& world, std::string_view path);
    // The element's centre in screen pixels (layout resolved first).
    static Vector2 CenterOf(World& world, GameObject* element);
    // Where a player would press it: the centre of the part of it that is on screen.
    static Vector2 AimPoint(World& world, GameObject* element);
    // The top-most element under a screen point, as the event system sees it now.
    static GameObject* ObjectAt(World& world, Vector2 screen);
    // Whether a press at the point (by default its aim point) would land on the element or on
    // something inside it.
    static bool Reaches(World& world, GameObject* element);
    static bool Reaches(World& world, GameObject* element, Vector2 at);
    // What would take a press at the element's aim point instead of it; null when the element
    // is reachable or nothing at all is there.
    static GameObject* Blocker(World& world, GameObject* element);

    explicit PointerDriver(World& world);

    InputState& input() const;
    World& world() const { return world_; }

    // A click spread over the coming frames: call Tick once per frame (after the frame's game
    // logic) until it reports the click finished. Begin refuses (false) while another gesture
    // runs or when the element is gone.
    enum class Result { Idle, Running, Clicked, Missed };
    bool BeginClick(GameObject* element);
    // Press and keep holding on an element until LetGo (a reel button, a cast button).
    bool BeginHold(GameObject* element);
    void LetGo();
    // While holding: slides the pressed pointer to a screen point (dragging, turning a crank).
    void MoveHeld(Vector2 screen);
    // Lets go of everything at once (a scene change, a gesture given up).
    void Cancel();
    // Advances the gesture by one frame. A press whose point is covered by something else is
    // not made: the gesture ends Missed and nothing underneath is touched.
    Result Tick();
    bool busy() const { return phase_ != Phase::Idle; }
    bool holding() const { return phase_ == Phase::Holding; }
    GameObject* target() const { return target_.get(); }

private:
    enum class Phase { Idle, Moving, Pressing, Releasing, Holding };
    World& world_;
    Phase phase_ = Phase::Idle;
    bool hold_ = false;
    bool landed_ = false;
    Ref<GameObject> target_;
    Vector2 at_{0, 0};
};

}  // namespace lakeside
