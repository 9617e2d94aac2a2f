/*
 * Plays a short banner that scales, fades and destroys its own object once its lifetime is over.
 * The template builds the box with a strip and a label, and Update drives both from the age summed
 * up frame by frame.
 */
#include "fishing/CatchFishUIAnim.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "gameui/UiKit.h"

namespace lakeside {

void CatchFishUIAnim::Update() {
    age_ += Time::deltaTime();
    // All phases are fractions of the lifetime: at 1.6 s the scale grows from 0.6 to 1.2 in the
    // first 0.24 s and settles to 1 by 0.4 s.
    float t = age_ / lifetime;
    // Overshoot on the way in so it reads as a pop, then a plain fade.
    float scale = t < 0.15f ? 0.6f + 0.6f * (t / 0.15f) : t < 0.25f ? 1.2f - 2.f * (t - 0.15f) : 1.f;
    transform->localScale = Vector3(scale, scale, 1);
    // Full until t is 0.7, then down to 0 at t = 1; at t = 0.85 alpha is 0.5.
    float alpha = std::clamp((1.f - t) / 0.3f, 0.f, 1.f);
    if (label) label->color.a = alpha;
    if (strip) strip->color.a = 0.75f * alpha;
    if (age_ >= lifetime) world().Destroy(gameObject);
}

void CatchFishUIAnim::RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        Template::Register(Template(kTemplate, [](World&, Transform* parent) {
            GameObject* box = UiKit::Box(parent, "CatchFishUIAnim", {0, 180}, {700, 110}, UiKit::Anchor::Center);
            auto* anim = box->AddComponent<CatchFishUIAnim>();
            // A dark strip keeps the words readable against a bright sky.
            anim->strip = UiKit::Rect(&box->transform, "Strip", {0, 0}, {520, 96}, UiKit::Palette::Strip);
            anim->label = UiKit::LocLabel(&box->transform, "Text", "FISH_ON", 64, {0, 0}, {700, 110},
                                          TextAnchor::MiddleCenter, true, UiKit::Palette::Accent);
            return box;
        }));
    });
}

}  // namespace lakeside
