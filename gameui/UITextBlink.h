#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// Pulses the opacity of the text on its object between blinkMinRange and min + max range.
class UITextBlink : public Component {
public:
    float blinkMinRange = 0;
    float blinkMaxRange = 1;
    float blinkSpeed = 1;
    float currentAlpha = 0;
    float timerPong = 0;

    void OnEnable() override;
    void Update() override;
};

}  // namespace lakeside
