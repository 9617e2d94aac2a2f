#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sprite.h"
#include "platform/ui/EventHandlers.h"

namespace lakeside {

class Graphic;

// Base of the controls: an interactable flag, the pointer states and the colour tint (or
// sprite swap) of the target graphic for each state.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    struct ColorBlock {
        Color normalColor{1, 1, 1, 1};
        Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
        Color pressedColor{0.78f, 0.78f, 0.78f, 1};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        float colorMultiplier = 1;
    };
    struct SpriteState {
        Sprite highlightedSprite, pressedSprite, disabledSprite;
    };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;  // null: the graphic on this object

    // Its own flag, enabled, and every canvas group above lets it interact.
    bool IsInteractable() const;
    State currentState() const;
    bool isPointerInside() const { return inside_; }
    bool isPointerDown() const { return down_; }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;

    // Applies the state's look now (also done every frame).
    void ApplyState();

private:
    bool inside_ = false;
    bool down_ = false;
    Sprite baseSprite_;
    bool haveBaseSprite_ = false;
};

}  // namespace lakeside
