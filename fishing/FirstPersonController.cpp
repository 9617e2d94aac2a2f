/*
 * Turns input axes into walking and looking. Walking sets the rigid body's velocity in the physics
 * step, while yaw and pitch are applied every frame.
 */
#include "fishing/FirstPersonController.h"

#include "fishing/AnglerControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace lakeside {

void FirstPersonController::Awake() { body_ = GetComponent<Rigidbody>(); }

void FirstPersonController::FixedUpdate() {
    if (!body_) body_ = GetComponent<Rigidbody>();
    float x = Input::GetAxis("Horizontal"), z = Input::GetAxis("Vertical");
    Vector3 move = transform->right() * x + transform->forward() * z;
    move.y = 0;
    // Both axes at 1 would give a length of 1.41; the cap keeps diagonals at walkSpeed, and
    // shorter input still walks slower.
    if (glm::length(move) > 1.f) move = glm::normalize(move);
    if (body_ && !body_->isKinematic) {
        // The vertical speed is kept so that gravity goes on acting.
        Vector3 v = body_->velocity();
        body_->SetVelocity({move.x * walkSpeed, v.y, move.z * walkSpeed});
    }
}

void FirstPersonController::Update() {
    // The look axes already carry the frame's motion; the turn keys are per second.
    Vector2 look = AnglerControls::LookInput();
    float yaw = look.x * lookSpeed + Input::GetAxisRaw("Turn") * turnSpeed * Time::deltaTime();
    float dp = look.y * lookSpeed;
    if (yaw != 0) transform->Rotate({0, yaw, 0}, true);
    if (head && dp != 0) {
        // The pitch is held here and not read back from the head, whose angles may wrap past 0.
        pitch = Mathf::Clamp(pitch - dp, minPitch, maxPitch);
        Vector3 e = head->localEulerAngles();
        head->SetLocalEulerAngles({pitch, e.y, e.z});
    }
}

void FirstPersonController::OnDisable() {
    if (body_ && !body_->isKinematic) {
        Vector3 v = body_->velocity();
        // Without this the body would keep its last walking speed after the controls go off.
        body_->SetVelocity({0, v.y, 0});
    }
}

}  // namespace lakeside
