#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class RectTransform;

// Something the canvas draws (an image or a text) and that pointer hits can land on.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // False makes the element transparent to pointer hits (what is under it receives them).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Product of the alphas of the canvas groups above (and on) this element.
    float inheritedAlpha() const;
    // The colour as drawn: colour × the control's state tint, alpha × inheritedAlpha().
    Color drawColor() const;
    // Whether a pointer hit may land here: active, enabled, a raycast target, and under no
    // canvas group that lets hits through.
    bool IsRaycastable() const;

    // Set by a control (a button's highlighted/pressed/disabled colours); kept apart from
    // `color` so game code that sets the colour does not lose it.
    void SetTint(const Color& tint) { tint_ = tint; }
    const Color& tint() const { return tint_; }

    void Awake() override;

private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace lakeside
