/*
 * Runs a one-shot flash as a small state machine: isDown picks the rising or falling branch, and a
 * delayed call switches between them.
 */
#include "gameui/FadeUpDown.h"

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"

namespace lakeside {

void FadeUpDown::Start() {
    cuurAlpha = 0;
    Apply();
}

void FadeUpDown::Update() {
    if (!isDown) {
        cuurAlpha = Mathf::MoveTowards(cuurAlpha, 1, Time::deltaTime() * 5);
        if (cuurAlpha >= 1 && !holdScheduled_) {
            // Alpha stays at 1 through the hold, so without this latch each frame would schedule
            // another SetDown.
            holdScheduled_ = true;
            Invoke(1.f, [this] { SetDown(); });
        }
    } else {
        cuurAlpha = Mathf::MoveTowards(cuurAlpha, 0, Time::deltaTime() * 0.4f);
        if (cuurAlpha <= 0) world().Destroy(gameObject);
    }
    Apply();
}

void FadeUpDown::SetDown() { isDown = true; }

void FadeUpDown::Apply() {
    if (auto* img = GetComponent<Image>()) img->color.a = cuurAlpha;
}

}  // namespace lakeside
