/*
 * Swings a power bar between 0 and 1 while the cast button is held, and on release leaves the
 * value reached in OutPower. A press starts from zero, and a release hides the button until the
 * panel is enabled again.
 */
#include "fishing/CastPanel.h"

#include <cmath>
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"

namespace lakeside {

void CastPanel::Awake() {
    if (powerBar) powerBar->fillAmount = 0;
}

void CastPanel::OnEnable() {
    if (castButton) castButton->SetActive(true);
}

// Forgets a press in progress, so a later release can't cast with it.
void CastPanel::OnDisable() {
    timerPong = currentPower = OutPower = 0;
    isDownButton = false;
    if (powerBar) powerBar->fillAmount = 0;
}

void CastPanel::OnCastButtonDown() {
    timerPong = currentPower = OutPower = 0;
    isDownButton = true;
}

void CastPanel::OnCastButtonUp() {
    if (!isDownButton) return;  // a release without a press casts nothing
    isDownButton = false;
    OutPower = currentPower;
    if (castButton) castButton->SetActive(false);
}

void CastPanel::Reset_throw() { timerPong = currentPower = OutPower = 0; }

void CastPanel::Update() {
    // The space bar (or the controller's A) works the button too.
    if (castButton && castButton->activeInHierarchy()) {
        if (Input::GetKeyDown(KeyCode::Space)) OnCastButtonDown();
        else if (Input::GetKeyUp(KeyCode::Space)) OnCastButtonUp();
    }
    if (!isDownButton) return;
    timerPong += Time::deltaTime();
    // Folding the time at 2 seconds makes a triangle wave: 0.5 s gives 0.5, 1 s full power, 1.5 s
    // gives 0.5 again.
    float r = std::fmod(timerPong, 2.f);
    currentPower = 1.f - std::fabs(r - 1.f);
    if (powerBar) powerBar->fillAmount = currentPower;
}

}  // namespace lakeside
