#pragma once
#include <vector>

namespace lakeside {

// The part of the screen a set of rectangles touches, on a grid of square tiles, given back as
// a few rectangles. The interface painter lays its cached picture over the world only there:
// most of the screen holds no interface at all, and a full-screen blend is costly on a
// software rasteriser.
class ScreenCover {
public:
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels from the top left; x1 and y1 exclusive
        bool operator==(const Rect&) const = default;
    };

    ScreenCover(int width, int height, int tile = 32);
    // Marks the tiles a rectangle in pixels reaches (clipped to the screen; empty ones ignored).
    void Add(float x0, float y0, float x1, float y1);
    // Rows of touched tiles joined into runs, and runs stacked into one rectangle where
    // neighbouring rows have the same one. Clipped to the screen.
    std::vector<Rect> Rects() const;

private:
    int width_, height_, tile_, columns_, rows_;
    std::vector<char> touched_;
};

}  // namespace lakeside
