#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

namespace lakeside {

class Canvas;
class ScrollRect;

// Placement of a user-interface element inside its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle; the element's pivot sits at the point
// between the anchors chosen by the pivot, moved by anchoredPosition. The size is the span of
// the anchors plus sizeDelta. All of it is in canvas units (the 1920×1080 reference layout).
//
// The canvas resolves every element once per frame (and on Canvas::ForceUpdateCanvases): it
// writes rect() and the Transform's local position, so the Transform's world position is the
// pivot in screen pixels. Moving the Transform yourself (transform->SetPosition to follow the
// pointer, SetParent keeping the world pose) is honoured: the next pass turns it back into
// anchoredPosition.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The element's RectTransform, added when missing.
    static RectTransform* Of(GameObject* object);

    // Fill the parent: anchors at the corners, no size delta, centred.
    void Stretch();
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
    // Sets the size along one axis keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Resolved by the last layout pass: the rectangle in the element's own space, relative to
    // its pivot, in canvas units.
    const Rect& rect() const { return rect_; }
    // Corners in screen pixels (bottom-left origin): bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetScreenCorners() const;
    // Axis-aligned bounds of the corners in screen pixels.
    Rect screenRect() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // A screen point in the element's own space (relative to the pivot, canvas units).
    Vector2 ScreenToLocal(Vector2 screen) const;
    Vector2 LocalToScreen(Vector2 local) const;

    void SetAsFirstSibling();
    void SetAsLastSibling();
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;

    // The root canvas this element is drawn on, or null.
    Canvas* canvas() const;

    void Awake() override;

    // Layout pass. Resolves this element against its parent's rectangle (in the parent's space).
    void Resolve(const Rect& parentRect);
    // The size the anchors and sizeDelta give against a parent rectangle.
    Vector2 SizeIn(const Rect& parentRect) const;
    bool resolved() const { return placed_; }

private:
    friend class Canvas;
    friend class ScrollRect;
    friend class LayoutGroup;
    Rect rect_;
    bool placed_ = false;
    const Transform* lastParent_ = nullptr;
    Vector2 lastLocal_{0, 0};
    ScrollRect* scrollOwner_ = nullptr;  // set while a scroll view moves this as its content
};

}  // namespace lakeside
