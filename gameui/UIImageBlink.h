#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

// Pulses the opacity of the image on its object between a floor and floor + swing.
class UIImageBlink : public Component {
public:
    float blinkSpeed = 1;
    Vector2 blinkAlphaRange{0.25f, 0.75f};  // lowest opacity, swing
    float currentAlpha = 0;
    float timerPong = 0;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace lakeside
