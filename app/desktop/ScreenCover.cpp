/*
 * Keeps one flag per square tile of the screen: Add raises the flags under a pixel rectangle, and
 * Rects joins raised flags into pixel rectangles. Flags are not lowered again, so one object
 * gathers one picture.
 */
#include "app/desktop/ScreenCover.h"

#include <algorithm>
#include <cmath>

namespace lakeside {

ScreenCover::ScreenCover(int width, int height, int tile)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), tile_(std::max(tile, 1)) {
    // Rounded up, so a part tile at the edge has its own flag: 100 pixels in tiles of 32 give 4
    // columns.
    columns_ = (width_ + tile_ - 1) / tile_;
    rows_ = (height_ + tile_ - 1) / tile_;
    touched_.assign(size_t(columns_) * rows_, 0);
}

void ScreenCover::Add(float x0, float y0, float x1, float y1) {
    x0 = std::max(x0, 0.f);
    y0 = std::max(y0, 0.f);
    x1 = std::min(x1, float(width_));
    y1 = std::min(y1, float(height_));
    if (!(x1 > x0 && y1 > y0)) return;  // empty, off screen or not a number
    // The far edge is exclusive, so one on a tile border leaves the next tile alone: with tiles of
    // 32, x1 = 64 gives tile 1 and x1 = 65 gives tile 2.
    const int c0 = int(x0) / tile_, c1 = std::min(columns_ - 1, int(std::ceil(x1)) / tile_ - (int(std::ceil(x1)) % tile_ == 0));
    const int r0 = int(y0) / tile_, r1 = std::min(rows_ - 1, int(std::ceil(y1)) / tile_ - (int(std::ceil(y1)) % tile_ == 0));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) touched_[size_t(r) * columns_ + c] = 1;
}

std::vector<ScreenCover::Rect> ScreenCover::Rects() const {
    std::vector<Rect> out;
    std::vector<size_t> open;  // rectangles that reach the row above
    for (int r = 0; r < rows_; ++r) {
        std::vector<size_t> next;
        for (int c = 0; c < columns_;) {
            if (!touched_[size_t(r) * columns_ + c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns_ && touched_[size_t(r) * columns_ + end]) ++end;
            const int x0 = c * tile_, x1 = std::min(end * tile_, width_), y0 = r * tile_, y1 = std::min((r + 1) * tile_, height_);
            auto same = std::find_if(open.begin(), open.end(), [&](size_t i) { return out[i].x0 == x0 && out[i].x1 == x1; });
            if (same != open.end()) {
                out[*same].y1 = y1;
                next.push_back(*same);
            } else {
                out.push_back({x0, y0, x1, y1});
                next.push_back(out.size() - 1);
            }
            c = end;
        }
        // A rectangle this row did not extend drops out here, so the same run below a gap starts a
        // new one.
        open.swap(next);
    }
    return out;
}

}  // namespace lakeside
