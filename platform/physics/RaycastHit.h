#pragma once
#include "platform/engine/Math.h"

namespace lakeside {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;

    GameObject* gameObject() const;  // the collider's object
    Transform* transform() const;
};

}  // namespace lakeside
