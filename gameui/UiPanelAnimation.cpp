/*
 * Supplies the animator controller for windows and turns the animator's state into a visible pose.
 * Controller builds the Open, Shown and Close states, and LateUpdate reads the current state and
 * its progress and hands Pose a value from 0 to 1.
 */
#include "gameui/UiPanelAnimation.h"

#include <cmath>
#include <map>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"

namespace lakeside {

std::shared_ptr<const AnimatorController> UiPanelAnimation::Controller(float closeSeconds) {
    static std::map<int, std::shared_ptr<const AnimatorController>> cache;
    // Whole milliseconds make a stable key: 0.5 s gives 500 and the name "UiPanel500".
    int key = static_cast<int>(std::lround(closeSeconds * 1000));
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto c = std::make_shared<AnimatorController>();
    c->name = "UiPanel" + std::to_string(key);
    c->AddParameter("Close", AnimatorController::ParameterType::Trigger);
    auto& layer = c->AddLayer();
    layer.AddState("Open", kOpenSeconds).AddTransition("Shown").ExitTime(1);
    layer.AddState("Shown", 1, true);
    layer.AddState("Close", closeSeconds);
    // Leaving from any state lets a window close while it is still opening.
    layer.AddAnyStateTransition("Close").When("Close");
    cache[key] = c;
    return c;
}

// Starts invisible at scale 0.9, so no full-size frame shows before the first LateUpdate.
void UiPanelAnimation::OnEnable() { Pose(0); }

void UiPanelAnimation::LateUpdate() {
    auto* animator = GetComponent<Animator>();
    if (!animator) return;
    AnimatorStateInfo s = animator->GetCurrentAnimatorStateInfo(0);
    // Progress can run past 1; clamping keeps a finished Close at openness 0.
    float t = std::fmin(1.f, std::fmax(0.f, s.normalizedTime));
    if (s.IsName("Open")) Pose(t);
    else if (s.IsName("Close")) Pose(1 - t);
    else Pose(1);
}

void UiPanelAnimation::Pose(float openness) {
    openness_ = openness;
    // Ease out: quick at first, settling softly.
    float e = 1 - (1 - openness) * (1 - openness);
    float scale = 0.9f + 0.1f * e;
    transform->localScale = Vector3(scale, scale, 1);
    auto* group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject->AddComponent<CanvasGroup>();
    group->alpha = e;
}

}  // namespace lakeside
