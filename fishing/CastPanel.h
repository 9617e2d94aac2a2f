#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Image;

// The hold-and-release cast button with its oscillating power bar.
class CastPanel : public Component {
public:
    Image* powerBar = nullptr;
    Ref<GameObject> castButton;
    float currentPower = 0;
    float OutPower = 0;
    bool isDownButton = false;
    float timerPong = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnCastButtonDown();
    void OnCastButtonUp();
    void Reset_throw();
};

}  // namespace lakeside
