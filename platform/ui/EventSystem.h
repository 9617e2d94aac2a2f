#pragma once
#include <array>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/ScreenSizeHolder.h"
#include "platform/engine/WorldSystem.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UiDrawItem.h"

namespace lakeside {

// Turns the frame's pointer input into user-interface events.
//
// Before the frame's Update it resolves the canvases, finds the top-most element under the
// pointer (later siblings above earlier ones, children above parents, higher canvases above
// lower), skipping graphics that are not raycast targets or sit under a canvas group that lets
// hits through, and delivers enter/exit, down, up, click, begin-drag (once the pointer has moved
// dragThreshold pixels from the press), drag, drop and end-drag, and scroll. While the game
// captures the pointer for looking around, no pointer events are sent.
class EventSystem : public WorldSystem, public ScreenSizeHolder {
public:
    // The world's event system, added on first use (with the input system it reads).
    static EventSystem* Install(World& world);
    // The current world's event system, or null.
    static EventSystem* current();

    float dragThreshold = 10;  // pixels
    float doubleClickTime = 0.3f;

    Vector2 screenSize() const override { return screenSize_; }
    void SetScreenSize(int width, int height) override;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);
    // A text field has the keyboard: game shortcuts (Escape, Space) should leave the keys alone.
    bool isEditingText() const;

    // The top-most hit element at a screen point, as of the last layout pass; null for none.
    GameObject* RaycastTop(Vector2 screen) const;
    // Everything hit at a screen point, top-most first.
    std::vector<GameObject*> RaycastAll(Vector2 screen) const;
    // Whether the pointer is over an element (game code leaves such clicks to the interface).
    bool IsPointerOverGameObject() const { return static_cast<bool>(hovered_); }
    GameObject* hoveredObject() const { return hovered_.get(); }
    // The last pass, back to front. Refreshed at the end of every frame (after LateUpdate, so
    // what the frame's events and scripts changed is settled) and valid until the next frame.
    const std::vector<UiDrawItem>& lastDrawList() const { return items_; }
    // Resolves the canvases now and refreshes the hit-test list.
    void Refresh(World& world);

    void BeforeUpdate(World& world) override;
    void EndFrame(World& world) override { Refresh(world); }
    void SceneUnloaded(World& world) override;

    // Handler look-up, usable by any code that wants to send an event itself.
    template <class H>
    static std::vector<H*> HandlersOn(GameObject* g) {
        std::vector<H*> out;
        if (!g || g->isPendingDestroy() || !g->activeInHierarchy()) return out;
        for (auto& c : g->components())
            if (c->isActiveAndEnabled())
                if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
        return out;
    }
    template <class H>
    static GameObject* GetEventHandler(GameObject* g) {
        for (Transform* t = g ? &g->transform : nullptr; t; t = t->parent())
            if (!HandlersOn<H>(t->gameObject).empty()) return t->gameObject;
        return nullptr;
    }
    template <class H, class Fn>
    static bool Execute(GameObject* g, Fn&& fn) {
        auto handlers = HandlersOn<H>(g);
        for (H* h : handlers) {
            try {
                fn(*h);
            } catch (const std::exception& e) {
                Log::Error("user-interface event on '{}' failed: {}", g->name, e.what());
            }
        }
        return !handlers.empty();
    }
    template <class H, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* g, Fn&& fn) {
        GameObject* target = GetEventHandler<H>(g);
        if (target) Execute<H>(target, fn);
        return target;
    }

private:
    struct ButtonState {
        PointerEventData data;
        Ref<GameObject> press, rawPress, drag, lastPress;
        bool down = false;
    };

    void ProcessPointer(World& world);
    void UpdateHover(GameObject* over, PointerEventData& base);
    void PressButton(ButtonState& b, GameObject* over);
    void ReleaseButton(ButtonState& b, GameObject* over);
    void DragButton(ButtonState& b);
    PointerEventData& Fill(ButtonState& b, GameObject* over);
    void ReleaseAll();

    Vector2 screenSize_{1920, 1080};
    std::vector<UiDrawItem> items_;
    std::vector<Ref<GameObject>> liveObjects_;  // parallel to items_
    Ref<GameObject> hovered_;
    std::vector<Ref<GameObject>> hoveredChain_;
    Ref<GameObject> selected_;
    std::array<ButtonState, 3> buttons_{};
    Vector2 lastPointer_{0, 0};
    Vector2 pointer_{0, 0};
    bool havePointer_ = false;
    float now_ = 0;
};

}  // namespace lakeside
