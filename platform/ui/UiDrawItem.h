#pragma once
#include <array>

#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RichText.h"

namespace lakeside {

class Canvas;
class GameObject;
class Graphic;
class Image;
class RectTransform;
class Text;

// One thing to draw, in back-to-front order, as the canvas resolved it this frame.
// Screen space is pixels with the origin at the bottom-left and y up; a renderer with a
// top-left origin draws at (x, screenHeight - y).
struct UiDrawItem {
    enum class Kind { Image, Text };

    Kind kind = Kind::Image;
    const Canvas* canvas = nullptr;
    GameObject* gameObject = nullptr;
    RectTransform* rectTransform = nullptr;
    const Image* image = nullptr;  // set for Kind::Image: sprite, type, fill
    const Text* text = nullptr;    // set for Kind::Text: runs, alignment, style
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right (rotation and
    // scale applied); screenRect is their bounds.
    std::array<Vector2, 4> corners{};
    Rect screenRect;
    Color color{1, 1, 1, 1};  // colour × tint, alpha × canvas groups
    float pixelScale = 1;     // canvas units to pixels: font size in pixels = fontSize × pixelScale
    bool clipped = false;     // inside a mask: draw only within clipRect
    Rect clipRect;
    bool raycastable = false;
    bool caret = false;       // the text of a focused input field: show a caret after the text

    // A run's colour as drawn: its own colour if it has one, with this item's alpha applied.
    Color RunColor(const TextRun& run) const {
        if (!run.hasColor) return color;
        return {run.color.r, run.color.g, run.color.b, run.color.a * color.a};
    }
};

// Where a text's letters landed when it was last drawn (screen pixels, y up), for layout
// checks: a text's rectangle is often much wider than its words.
struct UiTextInk {
    const GameObject* gameObject = nullptr;
    Rect rect;
};

}  // namespace lakeside
