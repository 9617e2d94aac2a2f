#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// Fades every image and text inside its panel in (Up) or out (Down) whenever the panel
// appears. Runs on real time, so a paused game still fades.
class Fading : public Component {
public:
    enum fade_type { Up = 0, Down = 1 };

    float time_fade = 1;
    fade_type fade_Type = Up;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void SetAlpha(float val);
    void FadeIn();
    void FadeOut();

    float alpha() const { return alpha_; }

private:
    float alpha_ = 1;
    float target_ = 1;
};

}  // namespace lakeside
