#pragma once
#include <memory>

#include "platform/engine/Component.h"

namespace lakeside {

class AnimatorController;

// Poses a window from its animator: "Open" grows and fades it in, "Shown" holds it, the
// trigger "Close" plays "Close", which shrinks and fades it out. The pose is a scale and the
// alpha of the window's canvas group, so every child follows.
class UiPanelAnimation : public Component {
public:
    static constexpr float kOpenSeconds = 0.25f;

    // The shared controller for a close animation of that length.
    static std::shared_ptr<const AnimatorController> Controller(float closeSeconds);

    void LateUpdate() override;
    void OnEnable() override;

    // 0 closed .. 1 fully shown, as last posed.
    float openness() const { return openness_; }

private:
    void Pose(float openness);
    float openness_ = 0;
};

}  // namespace lakeside
