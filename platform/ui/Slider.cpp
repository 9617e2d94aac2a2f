/*
 * Keeps a value within a range and shows it through the anchors of the fill and handle. A press or
 * drag becomes a fraction along the track, then a value, and passes through Set, which alone
 * writes value_ and raises the event. LateUpdate turns the value back into a fraction for the
 * anchors, so changes made in code show up the same way.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace lakeside {

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    // The range may be given in reverse, but Clamp needs its limits in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so dragging within one whole step raises no event.
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(n)); }

void Slider::FromPointer(const PointerEventData& e) {
    if (e.button != MouseButton::Left || !IsInteractable()) return;
    // Measured along the fill's parent (the track) when there is one, else this control.
    RectTransform* track = RectTransform::Of(gameObject);
    // The fill itself resizes with the value, so measuring along it would shift the scale during a
    // drag.
    if (RectTransform* f = fillRect.get(); f && f->transform->parent())
        track = RectTransform::Of(f->transform->parent()->gameObject);
    Vector2 p = track->ScreenToLocal(e.position);
    const Rect& r = track->rect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // On a track from -100 to 100, a press at 50 gives 0.75, or 0.25 when the direction is
    // reversed. A track without size gives 0 before reversal.
    float n = horizontal ? (r.width > 0 ? (p.x - r.x) / r.width : 0) : (r.height > 0 ? (p.y - r.y) / r.height : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    FromPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(const PointerEventData& e) { FromPointer(e); }

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    float n = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    if (RectTransform* f = fillRect.get()) {
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed; across the track it covers
        // the full width.
        f->anchorMin[axis] = reverse ? 1 - n : 0;
        f->anchorMax[axis] = reverse ? 1 : n;
        f->anchorMin[1 - axis] = 0;
        f->anchorMax[1 - axis] = 1;
    }
    if (RectTransform* h = handleRect.get()) {
        float at = reverse ? 1 - n : n;
        // Equal anchors pin the handle to one point along the track.
        h->anchorMin[axis] = h->anchorMax[axis] = at;
        h->anchorMin[1 - axis] = 0;
        h->anchorMax[1 - axis] = 1;
    }
}

}  // namespace lakeside
