#pragma once
#include "platform/ui/LayoutGroup.h"

namespace lakeside {

// A row or a column of children with spacing between them.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Stretch children across the group (the cross axis) instead of keeping their size.
    bool childControlWidth = false;
    bool childControlHeight = false;

    Vector2 PreferredSize(const RectTransform& self) const override;
    void Arrange(RectTransform& self) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

}  // namespace lakeside
