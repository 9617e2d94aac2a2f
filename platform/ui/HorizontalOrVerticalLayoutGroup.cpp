/*
 * Lays children out along one axis, chosen by vertical_. PreferredSize adds their sizes along that
 * axis and takes the largest across it; Arrange measures again, applies any stretching, then walks
 * a cursor through the children in order.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace lakeside {

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize(const RectTransform& self) const {
    auto kids = LayoutChildren(self);
    float main = 0, cross = 0;
    // Indexes into Vector2 (0 is x, 1 is y), so one loop serves both directions.
    int m = vertical_ ? 1 : 0, c = 1 - m;
    for (RectTransform* k : kids) {
        Vector2 s = ChildSize(*k, self.rect());
        main += s[m];
        cross = std::max(cross, s[c]);
    }
    // The guard matters because size() is unsigned: 0 - 1 would wrap to a huge gap count.
    if (!kids.empty()) main += spacing * static_cast<float>(kids.size() - 1);
    Vector2 out;
    out[m] = main + (vertical_ ? padding.top + padding.bottom : padding.left + padding.right);
    out[c] = cross + (vertical_ ? padding.left + padding.right : padding.top + padding.bottom);
    return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    const Rect& r = self.rect();
    auto kids = LayoutChildren(self);
    float innerW = r.width - padding.left - padding.right;
    float innerH = r.height - padding.top - padding.bottom;

    std::vector<Vector2> sizes;
    float total = 0;
    for (RectTransform* k : kids) {
        Vector2 s = ChildSize(*k, r);
        // Only the cross axis is stretched, so the total is unaffected, and PreferredSize still
        // reports the unstretched size.
        if (vertical_ && childControlWidth) s.x = innerW;
        if (!vertical_ && childControlHeight) s.y = innerH;
        sizes.push_back(s);
        total += vertical_ ? s.y : s.x;
    }
    if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);

    float ax = AnchorX(childAlignment), ay = AnchorYFromTop(childAlignment);
    // Children 50 and 70 wide with spacing 10 total 130; in 200 of inner width with an anchor of
    // 0.5, the row starts 35 past the left padding.
    float cursor = vertical_ ? padding.top + (innerH - total) * ay : padding.left + (innerW - total) * ax;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 s = sizes[i];
        float x, y;
        if (vertical_) {
            x = padding.left + (innerW - s.x) * ax;
            y = cursor;
            cursor += s.y + spacing;
        } else {
            x = cursor;
            y = padding.top + (innerH - s.y) * ay;
            cursor += s.x + spacing;
        }
        Place(*kids[i], r, x, y, s);
    }
}

}  // namespace lakeside
