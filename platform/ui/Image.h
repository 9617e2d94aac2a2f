#pragma once
#include "platform/engine/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace lakeside {

// A picture (or a plain coloured rectangle when the sprite is empty).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1; read through fill()
    bool fillClockwise = true;
    bool preserveAspect = false;

    // fillAmount clamped to 0..1 (a bad value draws as empty).
    float fill() const;
    // For horizontal and vertical fills: the part of rect() (own space) that is drawn.
    // The whole rect for other types.
    Rect FilledLocalRect() const;
};

}  // namespace lakeside
