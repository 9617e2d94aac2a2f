#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"

namespace lakeside {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children of its element in sibling order. The canvas calls Arrange in its
// layout pass; children placed by a group are anchored at the group's top-left corner.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size the children need, padding included.
    virtual Vector2 PreferredSize(const RectTransform& self) const = 0;
    virtual void Arrange(RectTransform& self) = 0;

    // The size a child takes in a layout: a fitted group's preferred size, its LayoutElement's
    // preferred size, else its own size inside `parentRect`.
    static Vector2 ChildSize(RectTransform& child, const Rect& parentRect);

protected:
    std::vector<RectTransform*> LayoutChildren(const RectTransform& self) const;
    // Puts a child's top-left corner at (x, y) measured from the group's top-left corner
    // (y downward), with the given size.
    static void Place(RectTransform& child, const Rect& selfRect, float x, float y, Vector2 size);
};

}  // namespace lakeside
