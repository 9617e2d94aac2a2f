/*
 * Gives UI tests a ready canvas to build boxes and buttons on, and a component that logs the
 * pointer events reaching it. A test builds elements under the canvas, drives input through `ui`,
 * then compares its click counters or the shared log with what it expects. The counters and the
 * log belong to the test; the button listeners and recorders only hold pointers to them.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/UiDriver.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lakeside::test {

// A world with a 1920×1080 window, a "Canvas" and a driver.
struct UiFixture : ::testing::Test {
    // Members are built in declaration order, and the event system, the canvas and the driver all
    // need the world, so it stays first and is destroyed last.
    World world;
    EventSystem* events = EventSystem::Install(world);
    GameObject* canvasObject = world.CreateObject("Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    UiDriver ui{world};

    UiFixture() { events->SetScreenSize(1920, 1080); }

    // An element centred at `pos` (canvas units from the parent's centre) with an image.
    GameObject* Box(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        // A null parent puts the box directly on the canvas.
        GameObject* g = world.CreateObject(name, parent ? parent : &canvasObject->transform);
        auto* rt = RectTransform::Of(g);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        g->AddComponent<Image>();
        return g;
    }
    Button* AddButton(GameObject* g, int* clicks) {
        auto* b = g->AddComponent<Button>();
        // The listener keeps the pointer, so the counter must outlive the button and must not be
        // null when a click arrives.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

// Writes every event it receives, named, into a shared log.
struct Recorder : Behaviour,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IDropHandler {
    std::vector<std::string>* log = nullptr;
    std::string who;
    GameObject* lastDragged = nullptr;
    void Note(const char* what) {
        // With who = "a", an enter is logged as "a:enter"; while no log is set, events are dropped
        // silently.
        if (log) log->push_back(who + ":" + what);
    }
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const PointerEventData&) override { Note("begin-drag"); }
    void OnDrag(const PointerEventData&) override { Note("drag"); }
    void OnEndDrag(const PointerEventData&) override { Note("end-drag"); }
    void OnDrop(const PointerEventData& e) override {
        // Stored outside the log check, so it is kept even when nothing is logged.
        lastDragged = e.pointerDrag;
        Note("drop");
    }
};

}  // namespace lakeside::test
