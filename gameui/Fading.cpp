/*
 * Moves a shared alpha toward a target and writes it to the graphics below the panel.
 */
#include "gameui/Fading.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"

namespace lakeside {

void Fading::Start() { fade_Type == Up ? FadeIn() : FadeOut(); }
void Fading::OnEnable() { fade_Type == Up ? FadeIn() : FadeOut(); }

void Fading::FadeIn() {
    SetAlpha(0);
    target_ = 1;
}

void Fading::FadeOut() {
    SetAlpha(1);
    target_ = 0;
}

void Fading::SetAlpha(float val) {
    alpha_ = Mathf::Clamp01(val);
    // Inactive children are included, and a graphic's own alpha is overwritten.
    for (Graphic* g : gameObject->GetComponentsInChildren<Graphic>(true)) g->color.a = alpha_;
}

void Fading::Update() {
    if (alpha_ == target_) return;
    // A time of 2 gives 0.5 per second; zero or less finishes in practically one step.
    float rate = time_fade > 0 ? 1.f / time_fade : 1e9f;
    SetAlpha(Mathf::MoveTowards(alpha_, target_, Time::unscaledDeltaTime() * rate));
}

}  // namespace lakeside
