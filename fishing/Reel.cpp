/*
 * Plays the reel's sound and turns its crank while isReeling is set from outside. Sound follows
 * the fixed step and the crank the frame, both scaled by the roll panel's speed.
 */
#include "fishing/Reel.h"

#include "fishing/ScriptsHandler.h"
#include "fishing/ReelRollPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/LineRenderer.h"

namespace lakeside {

namespace {

float PanelSpeed() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    // Half speed stands in when there is no panel.
    return hub && hub->reelRollPanel ? hub->reelRollPanel->speed : 0.5f;
}

}  // namespace

void Reel::Awake() {
    if (!lineRenderer) lineRenderer = GetComponent<LineRenderer>();
    if (!audioSource) {
        audioSource = gameObject->AddComponent<AudioSource>();
        audioSource->clip = "reel";
        audioSource->loop = true;
    }
}

void Reel::FixedUpdate() {
    if (isReeling) {
        showHand = true;
        float speed = PanelSpeed();
        // Speed 0.5 gives pitch 1.5 and volume 0.5.
        audioSource->pitch = speed + 1.f;
        audioSource->volume = speed;
        if (!audioSource->isPlaying() && speed > 0) audioSource->Play();
    } else if (audioSource->isPlaying()) {
        audioSource->Stop();
    }
}

void Reel::Update() {
    // At speed 0.5 the default crank turns 720 * 0.5 = 360 degrees a second.
    if (isReeling && handle) handle->Rotate({0, 0, handleSpeed * PanelSpeed() * Time::deltaTime()});
}

}  // namespace lakeside
