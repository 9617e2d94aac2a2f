/*
 * Moves a content rectangle by drag, wheel and inertia, and settles it against the viewport. The
 * input handlers and LateUpdate change content->anchoredPosition without checking limits; Settle
 * then applies pending normalised positions, pulls overshoot back and measures where the content
 * ended up. The position getters therefore report the last Settle, not the latest input. velocity
 * links the steps: dragging builds it, LateUpdate spends it, and a press, a wheel step, disabling
 * or reaching an edge clears it.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"

namespace lakeside {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return RectTransform::Of(gameObject);
}

// Measures in the content's parent space, since the content moves during a drag and its own space
// would move with it. On false, out is left untouched.
bool ScrollRect::LocalPointer(const PointerEventData& e, Vector2& out) const {
    RectTransform* c = content.get();
    if (!c || !c->transform->parent()) return false;
    Vector3 p = c->transform->parent()->InverseTransformPoint(Vector3(e.position.x, e.position.y, 0));
    out = {p.x, p.y};
    return true;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (e.button != MouseButton::Left || !content) return;
    // From the press, so the content stays under the finger from the first pixel.
    PointerEventData atPress = e;
    atPress.position = e.pressPosition;
    // dragging_ is set only once the start point is known, so OnDrag cannot work from an old one.
    if (!LocalPointer(atPress, pointerStart_)) return;
    contentStart_ = content->anchoredPosition;
    lastDragPos_ = contentStart_;
    lastDragTime_ = Time::unscaledTime();
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || e.button != MouseButton::Left || !content) return;
    Vector2 p;
    if (!LocalPointer(e, p)) return;
    // Measured from the start of the drag, not from the last event. After pulling 50 units past an
    // edge, the pointer has to come back those 50 before the content leaves it.
    Vector2 d = p - pointerStart_;
    Vector2 pos = contentStart_;
    if (horizontal) pos.x += d.x;
    if (vertical) pos.y += d.y;
    content->anchoredPosition = pos;
    double now = Time::unscaledTime();
    double dt = now - lastDragTime_;
    // Events almost at the same instant would divide by nearly zero and give a huge speed, so they
    // leave velocity alone.
    if (dt > 1e-4) {
        Vector2 v = (pos - lastDragPos_) / static_cast<float>(dt);
        // From rest, two readings of 400 give 200, then 300.
        velocity = velocity + (v - velocity) * 0.5f;  // smooth the flick speed
    }
    lastDragPos_ = pos;
    lastDragTime_ = now;
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
    if (e.button != MouseButton::Left) return;
    dragging_ = false;
    // With inertia on, the speed is left for LateUpdate to glide on.
    if (!inertia) velocity = {0, 0};
}

void ScrollRect::OnScroll(const PointerEventData& e) {
    if (!content) return;
    Vector2 d = e.scrollDelta;
    d.y = -d.y;  // wheel away from the player shows what is above
    // A view that scrolls one way takes the stronger wheel axis. With a delta of (3, 1) and a
    // sensitivity of 40, a vertical view moves 120 units.
    if (vertical && !horizontal) {
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    content->anchoredPosition += d * scrollSensitivity;
    velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    if (dragging_ || !content) return;
    float dt = Time::unscaledDeltaTime();
    if (!inertia || dt <= 0) {
        velocity = {0, 0};
        return;
    }
    // Decay alone would leave the content creeping for a long time, so the glide ends once both
    // axes are below 1 unit per second.
    if (std::fabs(velocity.x) < 1 && std::fabs(velocity.y) < 1) {
        velocity = {0, 0};
        return;
    }
    if (!horizontal) velocity.x = 0;
    if (!vertical) velocity.y = 0;
    content->anchoredPosition += velocity * dt;
    // Raising to dt makes the slowdown independent of frame rate: at 0.135, a speed of 500 is 67.5
    // after one second, however many frames that took.
    velocity *= std::pow(decelerationRate, dt);
}

void ScrollRect::OnDisable() {
    // LateUpdate does nothing while dragging_ is set, so a drag cut short here must not leave it
    // on.
    dragging_ = false;
    velocity = {0, 0};
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetHorizontalNormalizedPosition(v.x);
    SetVerticalNormalizedPosition(v.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    // Only stored here; Settle limits it to 0..1. A value that is not finite is ignored and an
    // earlier pending one stays.
    if (std::isfinite(v)) pendingX_ = v;
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (std::isfinite(v)) pendingY_ = v;
}

Vector2 ScrollRect::normalizedPosition() const { return lastNormalized_; }
float ScrollRect::horizontalNormalizedPosition() const { return lastNormalized_.x; }
float ScrollRect::verticalNormalizedPosition() const { return lastNormalized_.y; }

// The order matters: pending positions first, then the clamp, then the normalised position, so
// listeners hear of the final place. The result compares with the position on entry, so earlier
// moves by drag or wheel do not count.
bool ScrollRect::Settle(RectTransform& c, const Rect& parentRect) {
    if (&c != content.get() || !c.transform->parent()) return false;
    const Transform* parent = c.transform->parent();
    // The viewport's corners in the content's parent space.
    auto corners = View()->GetScreenCorners();
    float vx0 = 1e30f, vy0 = 1e30f, vx1 = -1e30f, vy1 = -1e30f;
    for (auto& p : corners) {
        Vector3 q = parent->InverseTransformPoint(Vector3(p.x, p.y, 0));
        vx0 = std::min(vx0, q.x);
        vy0 = std::min(vy0, q.y);
        vx1 = std::max(vx1, q.x);
        vy1 = std::max(vy1, q.y);
    }
    Rect view = Rect::MinMax(vx0, vy0, vx1, vy1);
    // The content's rectangle is relative to its pivot, so it is scaled and then shifted by
    // localPosition. It is read once; later moves are added to cr by hand.
    auto contentRect = [&c]() {
        Vector3 s = c.transform->localScale;
        Vector2 lp(c.transform->localPosition.x, c.transform->localPosition.y);
        const Rect& r = c.rect();
        return Rect(lp.x + r.x * s.x, lp.y + r.y * s.y, r.width * s.x, r.height * s.y);
    };
    Rect cr = contentRect();
    Vector2 before = c.anchoredPosition;

    // Pending normalised positions: place the content's edge in the scrollable range.
    if (pendingX_) {
        float range = cr.width - view.width;
        // With a view 300 wide at x 0 and content 500 wide, the range is 200, so 0.25 puts the
        // content's left edge at -50. Content that fits has range 0 and lines up with the view's
        // edge.
        float target = view.x - Mathf::Clamp01(*pendingX_) * std::max(range, 0.f);
        c.anchoredPosition.x += target - cr.x;
        pendingX_.reset();
    }
    if (pendingY_) {
        float range = cr.height - view.height;
        float target = view.y - Mathf::Clamp01(*pendingY_) * std::max(range, 0.f);
        c.anchoredPosition.y += target - cr.y;
        pendingY_.reset();
    }
    cr.x += c.anchoredPosition.x - before.x;
    cr.y += c.anchoredPosition.y - before.y;

    if (movementType != MovementType::Unrestricted) {
        Vector2 pv = c.pivot;
        // Returns the shift that closes a gap between content and view on one axis, or 0. Smaller
        // content is first widened to the view's size around its pivot: 100 in a view of 300 with
        // pivot 1 gains all 200 on the low side, which holds its high edge at the view's high
        // edge.
        auto clampAxis = [](float cmin, float csize, float vmin, float vsize, float pivot) {
            float mn = cmin, mx = cmin + csize;
            if (csize < vsize) {  // smaller than the view: keep it at its pivot's side
                float excess = vsize - csize;
                mn -= excess * pivot;
                mx += excess * (1 - pivot);
            }
            if (mn > vmin) return vmin - mn;
            if (mx < vmin + vsize) return vmin + vsize - mx;
            return 0.f;
        };
        float ox = horizontal ? clampAxis(cr.x, cr.width, view.x, view.width, pv.x) : 0.f;
        float oy = vertical ? clampAxis(cr.y, cr.height, view.y, view.height, pv.y) : 0.f;
        // The tolerance keeps rounding noise from counting as a move and stopping the glide.
        if (std::fabs(ox) > 1e-4f) {
            c.anchoredPosition.x += ox;
            cr.x += ox;
            velocity.x = 0;
        }
        if (std::fabs(oy) > 1e-4f) {
            c.anchoredPosition.y += oy;
            cr.y += oy;
            velocity.y = 0;
        }
    }

    viewBounds_ = view;
    contentBounds_ = cr;
    haveBounds_ = true;
    Vector2 n = lastNormalized_;
    float rx = cr.width - view.width, ry = cr.height - view.height;
    // The reverse of the pending formula: an edge at -50 with range 200 reads 0.25. Without a
    // range it reads as left and top. Unrestricted content can read outside 0..1.
    n.x = rx > 1e-4f ? (view.x - cr.x) / rx : 0.f;
    n.y = ry > 1e-4f ? (view.y - cr.y) / ry : 1.f;
    (void)parentRect;
    if (n != lastNormalized_) {
        // Stored before the call, so a listener that asks for the position gets the new one.
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
    return c.anchoredPosition != before;
}

}  // namespace lakeside
