#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Text;

// The reel panel of a location: shown while the rig is in the water. The fight rules drive
// its reeling, speed and drag; for now it shows the distance to the rig.
class ReelRollPanel : public Component {
public:
    bool isReeling = false;
    float speed = 0.5f;  // 0..1
    float drag = 0.8f;   // 0..1
    float line_tenson = 0;
    float reel_strength = 0;
    float rod_strength = 0;
    float distance = 0;
    Text* distanceText = nullptr;

    // Distance from the angler to the rig, for the display.
    void ShowHidePointer(const Vector3& rigPosition);
    void ChangeReelType(int reelType);
};

}  // namespace lakeside
