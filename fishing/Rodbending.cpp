/*
 * Turns the movement of the rod tip and the pull of the line into rotations of the rod's bones.
 * Each fixed step first eases a whip offset from how far the tip has moved, then adds the bend
 * toward Target, scaled by `bend`, and writes the sum to the bones. The whip part must run first,
 * because the second part reads its result.
 */
#include "fishing/Rodbending.h"

#include "platform/engine/Time.h"

namespace lakeside {

void Rodbending::Start() {
    // Starting from the real tip position keeps the first step from seeing a jump from the origin.
    if (ControlPoint) velocityControlPoint = ControlPoint->position();
}

void Rodbending::FixedUpdate() {
    if (!ControlPoint || !Target) return;
    // The tip guide sits deep under the angler's hand; its position and the rod's turn are
    // worked out once for both parts of the bend.
    Vector3 tip = ControlPoint->position();
    Quaternion toRod = glm::inverse(transform->rotation());
    ControlBendByRodMove(tip, toRod);
    ControlBendByCastFish(tip, toRod);
    // Were it read before the bones turn, the bend itself would count as tip movement in the next
    // step.
    velocityControlPoint = ControlPoint->position();  // after this step's bend
}

void Rodbending::ControlBendByRodMove() {
    if (ControlPoint) ControlBendByRodMove(ControlPoint->position(), glm::inverse(transform->rotation()));
}

void Rodbending::ControlBendByCastFish() {
    if (ControlPoint && Target) ControlBendByCastFish(ControlPoint->position(), glm::inverse(transform->rotation()));
}

void Rodbending::ControlBendByRodMove(const Vector3& tip, const Quaternion& toRod) {
    float f = bend_power_factor;
    Vector3 v = toRod * (velocityControlPoint - tip);
    bend_vector = Vector3(0, v.y * f, v.x * f);
    Vector3 target(0, 7 * f * v.y, 7 * f * v.x);
    // Eased by at most 5 a second, so the whip builds up and dies away gradually.
    Bowing_engler_static = MoveTowards(Bowing_engler_static, target, 5.f * Time::deltaTime());
    for (int i = 0; i < 3; ++i) Bowing_engler_static[i] = Mathf::Clamp(Bowing_engler_static[i], -clamp_bend, clamp_bend);
}

void Rodbending::ControlBendByCastFish(const Vector3& tip, const Quaternion& toRod) {
    float f = bend_power_factor;
    bend = Mathf::Clamp(bend, 0.f, clamp_bend);
    Vector3 target = Target->position();
    Vector3 w = toRod * (target - tip);
    // The added 1 avoids a division by zero and softens a near target: 3 units straight to the
    // side give 0.75, 9 units give 0.9.
    float k = glm::distance(tip, target) + 1.f;
    bend_vector = Vector3(0, f * w.y / k, f * w.x / k);
    // The two parts are clamped separately, so with a clamp of 15 their sum can reach 30.
    Bend_result.y = Bowing_engler_static.z + Mathf::Clamp(bend_vector.z * bend, -clamp_bend, clamp_bend);
    Bend_result.z = -Bowing_engler_static.y - Mathf::Clamp(bend_vector.y * bend, -clamp_bend, clamp_bend);
    for (size_t i = static_cast<size_t>(index_bone_start_bend < 0 ? 0 : index_bone_start_bend); i < Bones.size(); ++i) {
        Transform* bone = Bones[i];
        if (!bone) continue;
        Vector3 e = bone->localEulerAngles();
        bone->SetLocalEulerAngles({e.x, Bend_result.y, Bend_result.z});
    }
}

}  // namespace lakeside
