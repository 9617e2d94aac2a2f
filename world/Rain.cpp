/*
 * Keeps a rain object on the player's position, counts down its life and runs a thunder cycle
 * while the type is Storm. The cycle passes through playThunder, stopThunder and ReadyThunder by
 * timed calls, and thunderReady blocks a new strike until it is complete.
 */
#include "world/Rain.h"

#include "fishing/ScriptsHandler.h"
#include "fishing/MainPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/Light.h"

namespace lakeside {

void Rain::Start() {
    rainTime += float(Random::Range(0, 100));
    if (ThunderLight) ThunderLight->SetEnabled(false);
}

void Rain::FixedUpdate() {
    if (ScriptsHandler* hub = ScriptsHandler::Instance(); hub && hub->mainPlayer)
        transform->SetPosition(hub->mainPlayer->transform->position());
    if (type == Type::Storm && thunderReady && Random::Range(0, 150) == 10) {
        if (ThunderSound) ThunderSound->Play();
        playThunder();
    }
    // MoveTowards stops exactly on its target, so the comparison with 0 below is reliable.
    rainTime = Mathf::MoveTowards(rainTime, 0.f, Time::deltaTime());
    if (rainTime == 0.f) world().Destroy(gameObject);
}

void Rain::playThunder() {
    if (ThunderLight) {
        ThunderLight->SetEnabled(true);
        ThunderLight->intensity = 10;
    }
    Invoke(0.5f, [this] { stopThunder(); });
    thunderReady = false;
}

void Rain::stopThunder() {
    if (ThunderLight) {
        ThunderLight->intensity = 0;
        ThunderLight->SetEnabled(false);
    }
    // Together with the half-second flash, this keeps strikes at least 5.5 seconds apart.
    Invoke(Random::Range(5.f, 30.f), [this] { ReadyThunder(); });
}

void Rain::ReadyThunder() { thunderReady = true; }

}  // namespace lakeside
