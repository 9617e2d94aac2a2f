/*
 * Turns pointer events and interactability into one state and paints it on the target graphic. The
 * pointer handlers only set inside_ and down_; LateUpdate works the state out afresh, so a change
 * in a canvas group above shows without any notice. A derived control that overrides LateUpdate or
 * OnPointerDown has to call the base version to keep this working.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace lakeside {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject->GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Climbs from this object to the root. A group that ignores its parents ends the climb only
    // after the other groups on the same object have been checked.
    for (const Transform* t = transform; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    // A held press with the pointer moved off falls through to Normal, and shows as Pressed again
    // when the pointer returns.
    if (down_ && inside_) return State::Pressed;
    if (inside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyState() {
    Graphic* g = targetGraphic.get();
    if (!g) g = targetGraphic = GetComponent<Graphic>();  // the image may be added after the control
    if (!g) return;
    State s = currentState();
    if (transition == Transition::ColorTint) {
        Color c = s == State::Disabled      ? colors.disabledColor
                  : s == State::Pressed     ? colors.pressedColor
                  : s == State::Highlighted ? colors.highlightedColor
                                            : colors.normalColor;
        float m = colors.colorMultiplier;
        g->SetTint(Color(c.r * m, c.g * m, c.b * m, c.a * m));
    } else {
        // Clears a tint left from an earlier ColorTint.
        g->SetTint(Color(1, 1, 1, 1));
    }
    if (auto* im = dynamic_cast<Image*>(g)) {
        if (transition == Transition::SpriteSwap) {
            // The original sprite is taken once, before the first swap; taken later, it could be a
            // state sprite.
            if (!haveBaseSprite_) {
                baseSprite_ = im->sprite;
                haveBaseSprite_ = true;
            }
            const Sprite& swap = s == State::Disabled      ? spriteState.disabledSprite
                                 : s == State::Pressed     ? spriteState.pressedSprite
                                 : s == State::Highlighted ? spriteState.highlightedSprite
                                                           : baseSprite_;
            // A state without a sprite of its own shows the original.
            im->sprite = swap ? swap : baseSprite_;
        } else if (haveBaseSprite_) {
            im->sprite = baseSprite_;
            // Lets a later return to SpriteSwap record the image's sprite at that time.
            haveBaseSprite_ = false;
        }
    }
}

void Selectable::LateUpdate() { ApplyState(); }

void Selectable::OnDisable() {
    // Forgetting the pointer keeps the control from coming back highlighted or pressed.
    inside_ = false;
    down_ = false;
    ApplyState();
}

void Selectable::OnPointerEnter(const PointerEventData&) { inside_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { inside_ = false; }
void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button == MouseButton::Left && IsInteractable()) down_ = true;
}
void Selectable::OnPointerUp(const PointerEventData& e) {
    // Not tied to IsInteractable, so a control disabled during a press is still released.
    if (e.button == MouseButton::Left) down_ = false;
}

}  // namespace lakeside
