#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Rod;

// What the rod's fight needs from a fish on the hook. The fish's swimming builds on it; the
// rod pulls the control point and reads how hard the fish resists.
class HookedFish : public Component {
public:
    int gameId = 0;
    float weight = 0.3f;
    float power = 1;             // stamina: the fish resists with weight x power
    bool gettingToHand = false;  // being lifted out: the fight stands still
    Rod* _rod = nullptr;
    Ref<GameObject> controlPoint;

    // Moves the fish to the rig end body and hangs it there.
    virtual void ConnectToHook(GameObject* body) = 0;
    // The point the line pulls on: the control point, else the fish itself.
    Transform* LinePoint() const { return controlPoint ? &controlPoint->transform : transform; }
};

}  // namespace lakeside
