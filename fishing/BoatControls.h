#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class MainPlayer;
class Transform;

// The angler's boat buttons: the steering toggle (V) and the restart button (R), which puts
// the boat back where it started. Both show only while the angler is in a boat.
class BoatControls : public Component {
public:
    MainPlayer* player = nullptr;
    Ref<GameObject> restartButton;

    void Update() override;

    // Builds both buttons on the canvas and hands the toggle to the angler.
    static BoatControls* Build(MainPlayer* player, Transform* canvas);
};

}  // namespace lakeside
