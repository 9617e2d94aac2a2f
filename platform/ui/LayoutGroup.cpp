/*
 * Shared groundwork for layout groups: it picks the children that take part, measures them and
 * pins each one in place. LayoutChildren filters in child order, ChildSize works out a size, and
 * Place writes anchors, size and position that the child's next RectTransform::Resolve turns into
 * a rectangle.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

namespace lakeside {

std::vector<RectTransform*> LayoutGroup::LayoutChildren(const RectTransform& self) const {
    std::vector<RectTransform*> out;
    for (Transform* c : self.transform->children()) {
        GameObject* g = c->gameObject;
        if (!g->activeInHierarchy() || g->isPendingDestroy()) continue;
        if (auto* le = g->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(RectTransform::Of(g));
    }
    return out;
}

Vector2 LayoutGroup::ChildSize(RectTransform& child, const Rect& parentRect) {
    Vector2 size = child.SizeIn(parentRect);
    GameObject* g = child.gameObject;
    if (auto* fit = g->GetComponent<ContentSizeFitter>(); fit && fit->enabled())
        if (auto* lg = g->GetComponent<LayoutGroup>(); lg && lg->enabled()) {
            Vector2 pref = lg->PreferredSize(child);
            if (fit->horizontalFit != ContentSizeFitter::FitMode::Unconstrained) size.x = pref.x;
            if (fit->verticalFit != ContentSizeFitter::FitMode::Unconstrained) size.y = pref.y;
        }
    // Runs after the fitter so that an explicit preferred size wins; a negative value keeps that
    // axis as computed so far.
    if (auto* le = g->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
    }
    return size;
}

void LayoutGroup::Place(RectTransform& child, const Rect& selfRect, float x, float y, Vector2 size) {
    // Anchor at the group's top-left so the numbers below are offsets from that corner.
    child.anchorMin = child.anchorMax = Vector2(0, 1);
    child.sizeDelta = size;
    // anchoredPosition moves the pivot, not the corner, and y points up. A 100 by 40 child with a
    // centred pivot at x 10, y 20 gets (60, -40).
    child.anchoredPosition = Vector2(x + child.pivot.x * size.x, -(y + (1 - child.pivot.y) * size.y));
    (void)selfRect;
    child.placed_ = false;  // the group drives it: ignore any move made through the transform
}

}  // namespace lakeside
