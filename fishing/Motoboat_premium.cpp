/*
 * Drives the motor boat in fixed steps and passes control between boat and angler. Start records
 * the starting pose, seats the angler and registers the boat as the hub's BoardObject; the
 * steering part of FixedUpdate runs only while that registration holds. The hub's
 * isBoatControlPlayer then picks the state: moored, with a kinematic hull and the head camera, or
 * under way, with a kinematic angler, the boat camera and the engine. UnBoardPlayerAt undoes the
 * under-way state itself, because FixedUpdate no longer does so once the registration is gone.
 */
#include "fishing/Motoboat_premium.h"

#include "fishing/BoatHull.h"
#include "fishing/BoatPlastik.h"
#include "fishing/BoatRules.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "fishing/ScriptsHandler.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace lakeside {

void Motoboat_premium::Start() {
    if (boatCamera) boatCamera->SetEnabled(false);
    startPosition = transform->position();
    // The rotation is kept relative to the parent while the position is in world space;
    // RestartBoat writes each back the same way.
    startRotation = transform->localRotation;
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub || !hub->mainPlayer) return;
    mainCamera = hub->mainPlayer->headCamera;
    playerObject = hub->mainPlayer->gameObject;
    playerBody = playerObject->GetComponent<Rigidbody>();
    Seat();
    hub->BoardObject = gameObject;
}

void Motoboat_premium::Seat() {
    if (!playerObject || !playerPoint) return;
    // Parent first, then zero the local pose, so the angler lands exactly on the seat point and
    // moves with the boat.
    playerObject->transform.SetParent(playerPoint, false);
    playerObject->transform.localPosition = Vector3(0);
    playerObject->transform.localRotation = Quaternion(1, 0, 0, 0);
    if (ScriptsHandler* hub = ScriptsHandler::Instance())
        if (hub->mainPlayer) hub->mainPlayer->lastPosition = playerObject->transform.position();
}

void Motoboat_premium::RestartBoat() {
    if (body) {
        // Speed is cleared before the move, so the boat does not carry its old motion away from
        // the start.
        body->SetVelocity(Vector3(0));
        body->SetAngularVelocity(Vector3(0));
    }
    transform->SetPosition(startPosition);
    transform->localRotation = startRotation;
    if (body) {
        // The body gets the same pose as the transform, so physics and scene agree. The rotation
        // is read back from the transform because the body needs it in world space, so this must
        // follow the transform writes.
        body->MovePosition(startPosition);
        body->MoveRotation(transform->rotation());
    }
    ScriptsHandler* hub = ScriptsHandler::Instance();
    // An angler who has left this boat stays where they are; only one still aboard is put back in
    // the seat. Clearing the control flag makes the next fixed step moor the hull.
    if (hub && hub->BoardObject.get() == gameObject) {
        hub->isBoatControlPlayer = false;
        Seat();
        if (playerBody) playerBody->SetVelocity(Vector3(0));
    }
}

void Motoboat_premium::UnBoardPlayerAt(Transform* shore) {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub) return;
    // Only this boat's own registration is cleared; another boat's stays.
    if (hub->BoardObject.get() == gameObject) hub->BoardObject = nullptr;
    hub->isBoatControlPlayer = false;
    if (playerObject) {
        // The world pose is kept on detaching, so without a shore point the angler stays on the
        // spot.
        playerObject->transform.SetParent(nullptr, true);
        if (shore) {
            playerObject->transform.SetPosition(shore->position());
            playerObject->transform.SetRotation(shore->rotation());
        }
        if (hub->mainPlayer) hub->mainPlayer->lastPosition = playerObject->transform.position();
    }
    if (playerBody) {
        // Driving made this body kinematic; it must be released here for the angler to walk again.
        playerBody->isKinematic = false;
        playerBody->SetVelocity(Vector3(0));
    }
    if (boatCamera) boatCamera->SetEnabled(false);
    if (mainCamera) mainCamera->SetEnabled(true);
    for (auto& h : hands)
        if (h) h->SetActive(false);
    if (audio) audio->Stop();
    if (body) body->isKinematic = true;  // left at the stage, it stays moored
}

void Motoboat_premium::FixedUpdate() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    const float water = Rod::WaterLevel();
    // A moored hull is kinematic and skips all of this. The block comes before the early returns,
    // so a moving hull keeps floating while a fish is on show.
    if (body && !body->isKinematic) {
        BoatHull::Float(*body, *transform, hullHalfExtents, water);
        BoatHull::HoldOffShore(*body, *transform, hullHalfExtents.z + 0.7f, water);
        BoatHull::Wake(wake, *body);
    }
    if (!hub || !hub->mainPlayer || hub->mainPlayer->playerView) return;
    if (hub->BoardObject.get() != gameObject) return;
    auto showHands = [this](bool on) {
        for (auto& h : hands)
            if (h && h->activeSelf() != on) h->SetActive(on);
    };
    if (!hub->isBoatControlPlayer) {
        if (boatCamera && boatCamera->enabled()) boatCamera->SetEnabled(false);
        if (mainCamera && !mainCamera->enabled()) mainCamera->SetEnabled(true);
        if (playerBody && playerBody->isKinematic) playerBody->isKinematic = false;
        if (body && !body->isKinematic) {
            // Stop the hull before freezing it, so no leftover speed returns when it is released.
            body->SetVelocity(Vector3(0));
            body->isKinematic = true;
        }
        showHands(false);
        if (audio && audio->isPlaying()) audio->Stop();
        // The engine starts from rest the next time steering is switched on.
        pitch = 0;
        return;
    }
    if (playerBody && !playerBody->isKinematic) playerBody->isKinematic = true;
    if (body && body->isKinematic) body->isKinematic = false;
    // Pins the angler to the seat on each step, but only while they are still its child.
    if (playerObject && playerObject->transform.parent() == playerPoint) playerObject->transform.localPosition = Vector3(0);
    showHands(true);
    if (boatCamera && !boatCamera->enabled()) boatCamera->SetEnabled(true);
    if (mainCamera && mainCamera->enabled()) mainCamera->SetEnabled(false);

    Vector2 stick = BoatPlastik::SteeringStick();
    if (body) {
        body->AddTorque(transform->up() * (BoatRules::kMotorTorque * stick.x), ForceMode::Acceleration);
        // Looks 3 units ahead, or astern when the stick is pulled back, and drops the thrust if no
        // water lies that way. A boat with its bow at the shore can therefore still back off.
        if (BoatHull::WaterAhead(*transform, stick.y >= 0 ? 3.f : -3.f, water))
            body->AddForce(transform->forward() * (BoatRules::kPremiumForce * stick.y), ForceMode::Acceleration);
    }
    BoatRules::PremiumStep step = BoatRules::Premium(stick, pitch, Time::fixedDeltaTime());
    if (audio) {
        audio->volume = step.volume;
        if (step.volume <= 0 && audio->isPlaying()) audio->Stop();
        // Only the sound is held at 0.05 or more; the stored pitch keeps the true value, so a step
        // pitch of 0 plays at 0.05 but feeds 0 into the next step.
        audio->pitch = std::max(step.pitch, 0.05f);
    }
    pitch = step.pitch;
    auto flags = [this](bool f, bool l, bool r) {
        if (!animator || !animator->HasParameter("Silnik")) return;
        animator->SetBool("Silnik", f);
        animator->SetBool("SilnikLeft", l);
        animator->SetBool("SilnikRight", r);
    };
    // Without input the animation flags drop at once, while the sound plays on until its volume
    // reaches zero.
    if (!step.input) {
        flags(false, false, false);
        return;
    }
    // Input that matches no case keeps the flags of the previous step.
    if (!step.matched) return;
    flags(step.flags.forward, step.flags.left, step.flags.right);
    if (audio && !audio->isPlaying()) audio->Play();
}

}  // namespace lakeside
