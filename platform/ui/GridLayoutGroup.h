#pragma once
#include "platform/ui/LayoutGroup.h"

namespace lakeside {

// Children in equal cells, filling rows left to right from the top.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Axis { Horizontal, Vertical };  // which way cells are filled first

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    Vector2 PreferredSize(const RectTransform& self) const override;
    void Arrange(RectTransform& self) override;

    // Columns and rows for n children in a group of this width and height.
    void GridShape(int n, float width, float height, int& columns, int& rows) const;
};

}  // namespace lakeside
