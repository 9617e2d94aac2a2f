/*
 * Cuts the drawn rect down for horizontal and vertical fills; radial fills keep the whole rect.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace lakeside {

// Infinity also gives 0, not a full image.
float Image::fill() const { return std::isfinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.f; }

Rect Image::FilledLocalRect() const {
    Rect r = rectTransform()->rect();
    if (type != Type::Filled) return r;
    float f = fill();
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * f;
        // Origin 1 keeps the right edge fixed: width 200 at 0.25 leaves the last 50.
        return fillOrigin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * f;
        return fillOrigin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
    }
    return r;
}

}  // namespace lakeside
