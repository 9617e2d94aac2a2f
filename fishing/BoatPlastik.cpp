/*
 * Puts the angler aboard a boat and turns the steering stick into motion. FixedUpdate floats the
 * hull and, when the hub's BoardObject is this boat and steering is on, passes the stick to Motor,
 * which pushes the body itself, or to Rowing, which only sets animator flags. The push of an oar
 * stroke comes later, when the animation raises an event that OnAnimationEvent routes to a stroke
 * method. BoardObject tells which boat is occupied and isBoatControlPlayer whether the angler
 * steers; boarding sets both and unboarding clears both.
 */
#include "fishing/BoatPlastik.h"

#include <cmath>

#include "fishing/BoatHull.h"
#include "fishing/BoatRules.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "fishing/ScriptsHandler.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace lakeside {

// Null when there is no hub, when nobody is aboard, or when the boarded object has no BoardedBoat
// component.
BoardedBoat* BoardedBoat::Current() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub || !hub->BoardObject) return nullptr;
    return hub->BoardObject->GetComponent<BoardedBoat>();
}

Vector2 BoatPlastik::SteeringStick() {
    return BoatRules::Stick(Input::GetAxis("Horizontal"), Input::GetAxisRaw("Turn"), Input::GetAxis("Vertical"));
}

// References that are already set stay; only missing ones are looked up on this object.
void BoatPlastik::Awake() {
    if (!body) body = GetComponent<Rigidbody>();
    if (!animator) animator = GetComponent<Animator>();
}

// If the hub or the angler isn't there yet, mainCamera and playerBody stay unset and BoardPlayer
// looks them up again.
void BoatPlastik::Start() {
    if (boatCamera) boatCamera->SetEnabled(false);
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (hub && hub->mainPlayer) {
        mainCamera = hub->mainPlayer->headCamera;
        playerBody = hub->mainPlayer->gameObject->GetComponent<Rigidbody>();
    }
    if (_shoreParticle) _shoreParticle->Stop();
    // The position is kept in world space but the rotation in the parent's space; RestartBoat
    // writes each back in the same space.
    startPosition = transform->position();
    startRotation = transform->localRotation;
}

// Does nothing without a hub, an angler or a seat point, so BoardObject is never set for a
// half-made boarding.
void BoatPlastik::BoardPlayer() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub || !hub->mainPlayer || !playerPoint) return;
    MainPlayer* angler = hub->mainPlayer;
    if (!mainCamera) mainCamera = angler->headCamera;
    if (!playerBody) playerBody = angler->gameObject->GetComponent<Rigidbody>();
    hub->BoardObject = gameObject;
    // A kinematic body follows its parent transform; left dynamic, gravity and contacts would pull
    // the angler off the seat.
    if (playerBody) {
        playerBody->isKinematic = true;
        playerBody->SetVelocity(Vector3(0));
    }
    angler->transform->SetParent(transform, false);
    // The seat's local position is used as the angler's own, which is right only while playerPoint
    // is a direct child of the boat.
    angler->transform->localPosition = playerPoint->localPosition;
    angler->transform->localRotation = Quaternion(1, 0, 0, 0);
    hub->isBoatControlPlayer = true;
    CamerasForSteering(true);
}

void BoatPlastik::UnBoardPlayer() { UnBoardPlayerAt(nullptr); }

// Without a shore point the angler goes to spawnPlayerTerrain; with neither, they stay at their
// present world position, detached from the boat.
void BoatPlastik::UnBoardPlayerAt(Transform* shore) {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub) return;
    // Only the boat the angler sits in puts them ashore; any other just stops.
    const bool aboard = hub->BoardObject.get() == gameObject;
    // The aboard flag was taken before BoardObject is cleared here. The later steps must test the
    // flag, because the hub no longer knows who was aboard.
    if (aboard) {
        hub->BoardObject = nullptr;
        hub->isBoatControlPlayer = false;
    }
    if (MainPlayer* angler = aboard ? hub->mainPlayer : nullptr) {
        angler->transform->SetParent(transform->parent(), true);
        Transform* at = shore ? shore : spawnPlayerTerrain;
        if (at) {
            angler->transform->SetPosition(at->position());
            angler->transform->SetRotation(at->rotation());
        }
        // The water guard would otherwise pull the angler back to where they boarded.
        angler->lastPosition = angler->transform->position();
    }
    // Physics takes the angler back only after they have been moved, and with no speed left over
    // from the trip.
    if (playerBody && aboard) {
        playerBody->isKinematic = false;
        playerBody->SetVelocity(Vector3(0));
    }
    if (aboard) CamerasForSteering(false);
    // Both flag sets can be cleared on either kind of boat, because SetFlags skips a set the
    // animator doesn't have.
    SetFlags("Wioslowanie", "WioslowanieLeft", "WioslowanieRight", false, false, false);
    SetFlags("Silnik", "SilnikLeft", "SilnikRight", false, false, false);
    // The first source is the engine only on a motor boat; on a rowing boat it is the left oar.
    if (audio[0] && isMotorBoat) audio[0]->Stop();
    if (_shoreParticle) _shoreParticle->Stop();
    if (body) {
        body->SetVelocity(Vector3(0));
        body->SetAngularVelocity(Vector3(0));
    }
}

// The angler is put ashore first; still parented to the boat, they would be carried along when it
// jumps back to its start.
void BoatPlastik::RestartBoat() {
    UnBoardPlayer();
    transform->SetPosition(startPosition);
    transform->localRotation = startRotation;
    if (body) {
        body->MovePosition(startPosition);
        // The body takes a world rotation, so it is read from the transform after the local one
        // has been restored.
        body->MoveRotation(transform->rotation());
    }
}

// Runs on every physics step while the angler is aboard, so cameras, rower and rod meshes are
// switched only when their state differs.
void BoatPlastik::CamerasForSteering(bool steering) {
    if (boatCamera && boatCamera->enabled() != steering) boatCamera->SetEnabled(steering);
    if (mainCamera && mainCamera->enabled() == steering) mainCamera->SetEnabled(!steering);
    if (rower && rower->activeSelf() != steering) rower->SetActive(steering);
    // Seen from behind the boat, the first-person hands would float in the air.
    if (ScriptsHandler* hub = ScriptsHandler::Instance())
        if (MainPlayer* angler = hub->mainPlayer) {
            // Without a rod in use the hands stay hidden even when the angler isn't steering.
            angler->hiddenHands = steering || !angler->currentRodHandle;
            if (angler->rodContainer)
                for (auto* r : angler->rodContainer->gameObject->GetComponentsInChildren<MeshRenderer>(true))
                    if (r->enabled() == steering) r->SetEnabled(!steering);
        }
}

// Floating, shore and wake handling run for an empty boat too; what follows is for the boat the
// angler sits in, and is skipped while playerView is set.
void BoatPlastik::FixedUpdate() {
    const float water = Rod::WaterLevel();
    if (body && !body->isKinematic) {
        BoatHull::Float(*body, *transform, hullHalfExtents, water);
        BoatHull::HoldOffShore(*body, *transform, hullHalfExtents.z + 0.7f, water);
        BoatHull::Wake(wake, *body);
    }
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub || !hub->mainPlayer || hub->mainPlayer->playerView) return;
    const bool boarded = hub->BoardObject.get() == gameObject;
    if (boarded && playerBody && !playerBody->isKinematic) playerBody->isKinematic = true;
    if (!boarded) return;
    // With steering off the angler stays aboard and the boat keeps floating, but the stick is
    // ignored and the head camera is back.
    if (!hub->isBoatControlPlayer) {
        CamerasForSteering(false);
        return;
    }
    CamerasForSteering(true);
    Vector2 stick = SteeringStick();
    if (isMotorBoat) Motor(stick);
    else Rowing(stick);
}

// Force and torque follow the stick directly, before the cases are looked at: 0.4 sideways alone
// matches no case, yet still turns the boat with 0.3 * 0.4 = 0.12.
void BoatPlastik::Motor(Vector2 stick) {
    if (body) {
        body->AddTorque(transform->up() * (BoatRules::kMotorTorque * stick.x), ForceMode::Acceleration);
        // The water is probed on the side the boat is heading for, so one with its bow against the
        // shore can still back away.
        if (BoatHull::WaterAhead(*transform, stick.y >= 0 ? 2.5f : -2.5f, Rod::WaterLevel()))
            body->AddForce(transform->forward() * (BoatRules::kMotorForce * stick.y), ForceMode::Acceleration);
    }
    BoatRules::MotorStep step = BoatRules::Motor(stick);
    if (!step.input) {
        SetFlags("Silnik", "SilnikLeft", "SilnikRight", false, false, false);
        if (_shoreParticle && _shoreParticle->isPlaying()) _shoreParticle->Stop();
        if (audio[0] && audio[0]->isPlaying()) audio[0]->Stop();
        return;
    }
    if (!step.matched) return;
    SetFlags("Silnik", "SilnikLeft", "SilnikRight", step.flags.forward, step.flags.left, step.flags.right);
    if (audio[0]) audio[0]->pitch = step.pitch;
    SprayOn();
    if (audio[0] && !audio[0]->isPlaying()) audio[0]->Play();
}

// Applies no force itself; the flags start a rowing state, and its animation events do the
// pushing.
void BoatPlastik::Rowing(Vector2 stick) {
    BoatRules::RowStep step = BoatRules::Rowing(stick);
    if (!step.input) {
        SetFlags("Wioslowanie", "WioslowanieLeft", "WioslowanieRight", false, false, false);
        if (_shoreParticle && _shoreParticle->isPlaying()) _shoreParticle->Stop();
        return;
    }
    if (step.matched)
        SetFlags("Wioslowanie", "WioslowanieLeft", "WioslowanieRight", step.flags.forward, step.flags.left,
                 step.flags.right);
}

// Only the forward name is checked, so an animator that has it must have the left and right ones
// of that set too.
void BoatPlastik::SetFlags(const char* f, const char* l, const char* r, bool fv, bool lv, bool rv) {
    if (!animator || !animator->HasParameter(f)) return;
    animator->SetBool(f, fv);
    animator->SetBool(l, lv);
    animator->SetBool(r, rv);
}

void BoatPlastik::SprayOn() {
    if (_shoreParticle && !_shoreParticle->isPlaying()) _shoreParticle->Play();
}

// Land ahead blocks the push but not the torque, so a boat facing the shore can still be turned
// away from it.
void BoatPlastik::Push(float force, float torque) {
    if (!body) return;
    if (BoatHull::WaterAhead(*transform, 2.5f, Rod::WaterLevel()))
        body->AddForce(transform->forward() * force, ForceMode::Acceleration);
    if (torque != 0) body->AddTorque(transform->up() * torque, ForceMode::Acceleration);
}

void BoatPlastik::AddBoatForce() {
    Push(BoatRules::kStrokeForce, 0);
    for (AudioSource* a : audio)
        if (a) a->PlayOneShot("oar");
    SprayOn();
}

// Right means the oar, not the turn: the torque is negative, as Motor's is for a stick held left,
// and the sound comes from the right oar's source.
void BoatPlastik::AddForceRight() {
    Push(BoatRules::kSideStrokeForce, -BoatRules::kSideStrokeTorque);
    if (audio[1]) audio[1]->PlayOneShot("oar");
}

void BoatPlastik::AddForceLeft() {
    Push(BoatRules::kSideStrokeForce, BoatRules::kSideStrokeTorque);
    if (audio[0]) audio[0]->PlayOneShot("oar");
}

// The names must match the events in the animation exactly; any other name is ignored.
void BoatPlastik::OnAnimationEvent(const std::string& name) {
    if (name == "AddBoatForce") AddBoatForce();
    else if (name == "AddForceRight") AddForceRight();
    else if (name == "AddForceLeft") AddForceLeft();
}

void BoatPlastik::Update() {
    if (!animator || (!oarLeft && !oarRight)) return;
    AnimatorStateInfo s = animator->GetCurrentAnimatorStateInfo(0);
    // Drops the finished cycles: a normalized time of 3.25 gives phase 0.25, where the sine peaks
    // and the sweep is 40 degrees.
    float phase = s.normalizedTime - std::floor(s.normalizedTime);
    float sweep = std::sin(phase * 2 * Mathf::PI) * 40;
    bool left = s.IsName("Row") || s.IsName("RowRight");   // the left oar pulls to turn right
    bool right = s.IsName("Row") || s.IsName("RowLeft");
    // The oars swing with opposite signs to mirror each other, and an oar that isn't pulling goes
    // back to 0.
    if (oarLeft) oarLeft->SetLocalEulerAngles(Vector3(0, left ? -sweep : 0, 0));
    if (oarRight) oarRight->SetLocalEulerAngles(Vector3(0, right ? sweep : 0, 0));
}

}  // namespace lakeside
