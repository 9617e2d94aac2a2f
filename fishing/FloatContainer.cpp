/*
 * Animates the float model under its container once per physics step. While the rigidbody is
 * kinematic, isTake picks between two movers with opposite guards: one follows drag and nibbles,
 * the other plunges to random depths. Otherwise the model is held at the container's origin.
 */
#include "fishing/FloatContainer.h"

#include <algorithm>
#include <cmath>

#include "fishing/ScriptsHandler.h"
#include "fishing/MainPlayer.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"

namespace lakeside {

void FloatContainer::Awake() {
    _rigidbody = GetComponent<Rigidbody>();
    if (_rigidbody) _rigidbody->centerOfMass = Vector3(0, -1, 0);
    lastPosition = transform->position();
}

// Returns ten times the distance moved since the previous call, so 0.01 units gives 0.1. It also
// resets the baseline: a second call in the same step reads zero.
float FloatContainer::GetVelocyty() {
    Vector3 now = transform->position();
    float v = 10.f * glm::distance(now, lastPosition);
    lastPosition = now;
    return v;
}

void FloatContainer::FixedUpdate() {
    if (!_rigidbody) _rigidbody = GetComponent<Rigidbody>();
    if (_rigidbody && _rigidbody->isKinematic) {
        if (transform->localRotation != Quaternion(1, 0, 0, 0)) transform->localRotation = Quaternion(1, 0, 0, 0);
        ControllFloatObject();
        TakeController();
    } else if (currentFloatObject) {
        currentFloatObject->localPosition = Vector3(0);
    }
}

void FloatContainer::ControllFloatObject() {
    if (isTake || !currentFloatObject) return;
    ScriptsHandler* hub = ScriptsHandler::Instance();
    bool fishing = hub && hub->mainPlayer && hub->mainPlayer->playerMode == MainPlayer::FISHING;
    Transform& model = *currentFloatObject;
    if (!fishing) {
        model.localRotation = Quaternion(1, 0, 0, 0);
        model.localPosition = Vector3(0);
        return;
    }
    float dt = Time::deltaTime();
    float v = GetVelocyty();
    // Depth follows -v at 0.3 units per second, so one large jump in position cannot sink the
    // model at once.
    deep_float = Mathf::Clamp(Mathf::MoveTowards(deep_float, -v, 0.3f * dt), -0.3f, 0.f);
    float bob = 0;
    if (nibbleTime > 0) {
        nibbleTime = std::max(0.f, nibbleTime - dt);
        bob = -0.04f * std::fabs(std::sin(nibbleTime * 20.f));
    }
    model.localPosition = MoveTowards(model.localPosition, Vector3(0, deep_float + bob, 0), 1.f * dt);
    Vector3 e = model.localEulerAngles();
    // Only drag tips the model, because a nibble's bob stays out of deep_float. Righting it from
    // 90 degrees takes about 0.9 s.
    if (deep_float < 0) {
        model.SetLocalEulerAngles({e.x, e.y, 90});
    } else if (model.localRotation != Quaternion(1, 0, 0, 0)) {
        // Euler angles come back in [0, 360): step along the short way to zero.
        for (int i = 0; i < 3; ++i)
            if (e[i] > 180) e[i] -= 360;
        model.SetLocalEulerAngles(MoveTowards(e, Vector3(0), 100.f * dt));
    }
}

void FloatContainer::TakeController() {
    if (!isTake || !currentFloatObject) return;
    Transform& model = *currentFloatObject;
    if (model.localPosition != takeDstPoint) {
        float r = Random::Range(0.2f, 1.f);
        model.localPosition = MoveTowards(model.localPosition, takeDstPoint, r * Time::deltaTime());
    } else {
        // Picks a new depth once the last is reached: at scale 1, between -0.6 and 0.
        float h = Random::Range(-0.5f * model.lossyScale().x - 0.1f, 0.f);
        takeDstPoint = Vector3(0, h, 0);
    }
}

}  // namespace lakeside
