/*
 * Moves a widget between two points over kSeconds on a slowing curve while shrinking it, then
 * destroys its object.
 */
#include "progression/PrizeFlight.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace lakeside {

void PrizeFlight::Update() {
    t_ = std::min(1.f, t_ + Time::deltaTime() / kSeconds);
    float ease = 1 - (1 - t_) * (1 - t_);  // fast off the card, gentle on arrival
    if (auto* rt = RectTransform::Of(gameObject)) {
        rt->anchoredPosition = from + (to - from) * ease;
        // Halfway through the time ease is 0.75 and the scale 0.55; on arrival the scale is 0.4.
        float s = 1 - 0.6f * ease;
        rt->transform->localScale = Vector3(s, s, 1);
    }
    if (t_ >= 1) world().Destroy(gameObject);
}

}  // namespace lakeside
