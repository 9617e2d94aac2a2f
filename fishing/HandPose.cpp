#include "fishing/HandPose.h"

#include <cmath>
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace lakeside {

void HandPose::Start() {
    animator_ = GetComponent<Animator>();
    restPosition = transform->localPosition;
}

void HandPose::LateUpdate() {
    if (!animator_) return;
    AnimatorStateInfo s = animator_->GetCurrentAnimatorStateInfo(0);
    float t = Mathf::Clamp01(s.normalizedTime);
    float pitch = -10, drop = 0, bob = 0;
    Vector3 show(0, 0, 0);
    if (s.IsName("Hiden")) {
        drop = 0.6f;
    } else if (s.IsName("Walking")) {
        bob = 0.012f * std::sin(Time::time() * 9.f);
    } else if (s.IsName("ReadyFishing") || s.IsName("Fishing")) {
        pitch = rodHand ? -40 : -20;
    } else if (s.IsName("ThrowNear") || s.IsName("ThrowMid") || s.IsName("ThrowFar")) {
        // Back over the shoulder until the release, then through to the front.
        pitch = t < 0.5f ? -40 - 50 * (t / 0.5f) : -90 + 75 * ((t - 0.5f) / 0.5f);
    } else if (s.IsName("Fishing_Up")) {
        pitch = -15 - 45 * t;
    } else if (s.IsName("Take")) {
        pitch = -15 - 55 * std::sin(Mathf::PI * t);
    } else if (s.IsName("GetFish") || s.IsName("GetFishChwytak")) {
        pitch = rodHand ? -70 : -30;
        // The reel hand holds the landed fish up and out to the side, where the player sees it
        // beside the catch panel.
        if (!rodHand) show = kShowFishOffset;
    }
    float dt = Time::deltaTime();
    pitch_ = Mathf::MoveTowards(pitch_, pitch, turnSpeed * dt);
    drop_ = Mathf::MoveTowards(drop_, drop, 2.f * dt);
    show_ = MoveTowards(show_, show, 1.5f * dt);
    Vector3 e = transform->localEulerAngles();
    transform->SetLocalEulerAngles({pitch_, e.y, e.z});
    transform->localPosition = restPosition + show_ + Vector3(0, bob - drop_, 0);
}

}  // namespace lakeside
