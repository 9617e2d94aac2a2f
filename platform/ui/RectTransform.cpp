/*
 * Turns anchors, pivot, offset and size into a rectangle and a transform position, and converts
 * points between element and screen space. Resolve is the centre: it first takes in any move made
 * through the Transform, then writes rect_ and the local position and remembers what it wrote for
 * the next comparison. The screen queries read those results, so they are only as fresh as the
 * last pass. A parent has to be resolved before its children, which are measured against its
 * rectangle.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace lakeside {

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* rt = object->GetComponent<RectTransform>()) return rt;
    return object->AddComponent<RectTransform>();
}

void RectTransform::Awake() {}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    // The span of the anchors is only known against the parent; use the last resolved one.
    float parentSize = 0;
    if (transform && transform->parent())
        if (auto* p = transform->parent()->gameObject->GetComponent<RectTransform>())
            parentSize = p->rect().size()[i];
    // Inverts the formula in SizeIn. With anchors from 0 to 1 in a parent 800 wide, asking for 600
    // stores -200; with both anchors equal, the size is stored as it is.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

Vector2 RectTransform::SizeIn(const Rect& parentRect) const {
    return parentRect.size() * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::Resolve(const Rect& parentRect) {
    Vector2 amin = parentRect.min() + parentRect.size() * anchorMin;
    Vector2 amax = parentRect.min() + parentRect.size() * anchorMax;
    // The reference point the offset is measured from. In a parent rectangle from (-400, -300) to
    // (400, 300), both anchors at (0, 1) give (-400, 300), the top-left corner, whatever the
    // pivot.
    Vector2 ref = amin + (amax - amin) * pivot;
    const Transform* parent = transform->parent();
    Vector2 local(transform->localPosition.x, transform->localPosition.y);
    // Before the first pass, or after a layout group cleared the flag, the transform holds no move
    // to keep and anchoredPosition is taken as it stands.
    if (placed_) {
        if (parent != lastParent_) {
            // Re-parented: the transform holds the pose to keep.
            anchoredPosition = local - ref;
        } else if (std::fabs(local.x - lastLocal_.x) > 1e-4f || std::fabs(local.y - lastLocal_.y) > 1e-4f) {
            // Moved through the transform since the last pass.
            anchoredPosition += local - lastLocal_;
        }
    }
    Vector2 size = (amax - amin) + sizeDelta;
    // The origin is the pivot: a 100 by 40 element with a centred pivot gets a minimum corner of
    // (-50, -20).
    rect_ = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    Vector2 pos = ref + anchoredPosition;
    transform->localPosition.x = pos.x;
    transform->localPosition.y = pos.y;
    // The next pass compares against this value, so the write just above is not mistaken for an
    // outside move.
    lastLocal_ = pos;
    lastParent_ = parent;
    placed_ = true;
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
    const Rect& r = rect_;
    auto w = [this](float x, float y) {
        Vector3 p = transform->TransformPoint(Vector3(x, y, 0));
        return Vector2(p.x, p.y);
    };
    return {w(r.xMin(), r.yMin()), w(r.xMin(), r.yMax()), w(r.xMax(), r.yMax()), w(r.xMax(), r.yMin())};
}

Rect RectTransform::screenRect() const {
    auto c = GetScreenCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // All the corners are scanned because under rotation any of them can be the extreme one.
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    Vector3 p = transform->InverseTransformPoint(Vector3(screen.x, screen.y, 0));
    return {p.x, p.y};
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    Vector3 p = transform->TransformPoint(Vector3(local.x, local.y, 0));
    return {p.x, p.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    // Rect::Contains includes its edges, so without this test an empty element could still be hit.
    if (rect_.width <= 0 || rect_.height <= 0) return false;
    return rect_.Contains(ScreenToLocal(screen));
}

void RectTransform::SetAsFirstSibling() { transform->SetAsFirstSibling(); }
void RectTransform::SetAsLastSibling() { transform->SetAsLastSibling(); }
void RectTransform::SetSiblingIndex(int index) { transform->SetSiblingIndex(index); }
int RectTransform::GetSiblingIndex() const { return transform->GetSiblingIndex(); }

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // The walk goes on to the root and overwrites earlier finds, so the outermost of nested
    // canvases is returned.
    for (const Transform* t = transform; t; t = t->parent())
        if (auto* c = t->gameObject->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace lakeside
