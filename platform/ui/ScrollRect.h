#pragma once
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiEvent.h"

namespace lakeside {

class RectTransform;

// A scroll view: moves its content inside the viewport by wheel and drag.
// Normalised positions run 0..1: horizontal 0 shows the left edge, vertical 1 shows the top.
// With Clamped movement the content never leaves the viewport (a content smaller than the
// viewport stays at its pivot's side); Elastic behaves as Clamped.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this element
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 40;     // canvas units per wheel notch
    Vector2 velocity{0, 0};           // canvas units per second
    UiEvent<Vector2> onValueChanged;

    // As of the last layout pass.
    Vector2 normalizedPosition() const;
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    // Applied at the next layout pass (Canvas::ForceUpdateCanvases makes it immediate).
    void SetNormalizedPosition(Vector2 value);
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    void StopMovement() { velocity = {0, 0}; }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

    // Layout pass: places the content for pending positions and clamps it inside the viewport.
    // True when it moved the content.
    bool Settle(RectTransform& content, const Rect& parentRect);

private:
    RectTransform* View() const;
    bool LocalPointer(const PointerEventData& e, Vector2& out) const;

    bool dragging_ = false;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    Vector2 lastDragPos_{0, 0};
    double lastDragTime_ = 0;
    std::optional<float> pendingX_, pendingY_;
    // Bounds from the last pass, in the content's parent space.
    Rect viewBounds_, contentBounds_;
    bool haveBounds_ = false;
    Vector2 lastNormalized_{0, 1};
};

}  // namespace lakeside
