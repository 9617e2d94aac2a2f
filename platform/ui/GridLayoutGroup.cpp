/*
 * Lays children out in equal cells. GridShape turns the child count and group size into columns
 * and rows; PreferredSize measures the padded block from that, and Arrange aligns the block inside
 * the padding and places each child by its index.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace lakeside {

void GridLayoutGroup::GridShape(int n, float width, float height, int& columns, int& rows) const {
    n = std::max(n, 0);
    int count = std::max(1, constraintCount);
    // n cells need only n - 1 gaps, so one gap is added to the space before dividing. With 320 of
    // space, cells of 100 and gaps of 10, 330 / 110 gives 3. The 0.001 keeps rounding error from
    // losing a cell that fits exactly, and the early return avoids dividing by zero.
    auto fit = [](float space, float cell, float gap) {
        if (cell + gap <= 0) return 1;
        return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
    };
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
        // Rounds up so a partly filled row counts: 7 children in 3 columns need 3 rows.
        rows = (n + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        columns = (n + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        columns = fit(width - padding.left - padding.right, cellSize.x, spacing.x);
        rows = (n + columns - 1) / columns;
    } else {
        rows = fit(height - padding.top - padding.bottom, cellSize.y, spacing.y);
        columns = (n + rows - 1) / rows;
    }
    // With children present both counts are at least 1, which Arrange needs for its division and
    // modulo.
    columns = std::max(columns, n > 0 ? 1 : 0);
    rows = std::max(rows, n > 0 ? 1 : 0);
}

Vector2 GridLayoutGroup::PreferredSize(const RectTransform& self) const {
    int n = static_cast<int>(LayoutChildren(self).size());
    int cols, rows;
    // A flexible grid wraps by the current rect, so its preferred size changes with the size it
    // has now.
    GridShape(n, self.rect().width, self.rect().height, cols, rows);
    float w = cols * cellSize.x + std::max(0, cols - 1) * spacing.x + padding.left + padding.right;
    float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y + padding.top + padding.bottom;
    return {w, h};
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    const Rect& r = self.rect();
    auto kids = LayoutChildren(self);
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int cols, rows;
    GridShape(n, r.width, r.height, cols, rows);
    // With a fixed count the filled row or column may be shorter than the grid's span.
    int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : cols;
    int usedRows = startAxis == Axis::Horizontal ? rows : std::min(rows, n);
    float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float blockH = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
    float innerW = r.width - padding.left - padding.right;
    float innerH = r.height - padding.top - padding.bottom;
    // The anchor shares out the space left over: 400 inside the padding, a block of 320 and an
    // anchor of 0.5 shift it by 40.
    float x0 = padding.left + (innerW - blockW) * AnchorX(childAlignment);
    float y0 = padding.top + (innerH - blockH) * AnchorYFromTop(childAlignment);
    for (int i = 0; i < n; ++i) {
        int col, row;
        // With 3 columns, child 5 lands in column 2, row 1; filling downwards with 3 rows, it
        // lands in row 2, column 1.
        if (startAxis == Axis::Horizontal) {
            col = i % cols;
            row = i / cols;
        } else {
            row = i % rows;
            col = i / rows;
        }
        Place(*kids[static_cast<size_t>(i)], r, x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y),
              cellSize);
    }
}

}  // namespace lakeside
