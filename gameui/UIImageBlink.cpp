/*
 * Swings an image's alpha back and forth on scaled time and puts it back to 1 when disabled.
 */
#include "gameui/UIImageBlink.h"

#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

namespace lakeside {

void UIImageBlink::OnEnable() { currentAlpha = 0; }

void UIImageBlink::Update() {
    timerPong += Time::deltaTime() * blinkSpeed;
    // The defaults run from 0.25 up to 1 and back.
    currentAlpha = blinkAlphaRange.x + Mathf::PingPong(timerPong, blinkAlphaRange.y);
    if (auto* img = GetComponent<Image>()) img->color.a = currentAlpha;
}

void UIImageBlink::OnDisable() {
    if (auto* img = GetComponent<Image>()) img->color.a = 1;
}

}  // namespace lakeside
