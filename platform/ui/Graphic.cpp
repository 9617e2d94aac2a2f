/*
 * Works out how canvas groups affect an element. Both walks climb from its own transform towards
 * the root and skip disabled groups; one multiplies alphas, the other looks for a group that lets
 * hits through.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace lakeside {

void Graphic::Awake() { RectTransform::Of(gameObject); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject); }

float Graphic::inheritedAlpha() const {
    float a = 1;
    for (const Transform* t = transform; t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            a *= g->alpha;
            // Tested after the multiplication, so this group's own alpha still counts: 0.5 here
            // under a parent's 0.8 gives 0.5, not 0.4.
            if (g->ignoreParentGroups) return a;
        }
    }
    return a;
}

Color Graphic::drawColor() const {
    float a = inheritedAlpha();
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * a};
}

bool Graphic::IsRaycastable() const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    for (const Transform* t = transform; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->blocksRaycasts) return false;
            // A flag rather than a break, so other groups on this object are still checked.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

}  // namespace lakeside
