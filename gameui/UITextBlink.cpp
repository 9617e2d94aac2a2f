/*
 * Swings a text's alpha back and forth on scaled time; timerPong survives disabling, so the pulse
 * resumes where it stopped.
 */
#include "gameui/UITextBlink.h"

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace lakeside {

void UITextBlink::OnEnable() { currentAlpha = 0; }

void UITextBlink::Update() {
    timerPong += Time::deltaTime() * blinkSpeed;
    currentAlpha = blinkMinRange + Mathf::PingPong(timerPong, blinkMaxRange);
    if (auto* t = GetComponent<Text>()) t->color.a = currentAlpha;
}

}  // namespace lakeside
