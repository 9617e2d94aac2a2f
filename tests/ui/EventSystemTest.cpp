#include "UiFixture.h"

using namespace lakeside;
using namespace lakeside::test;

TEST_F(UiFixture, ClickReachesTheTopMostButtonOnly) {
    int under = 0, over = 0;
    AddButton(Box("Under", nullptr, {0, 0}, {300, 300}), &under);
    GameObject* cover = Box("Cover", nullptr, {100, 0}, {300, 300});  // later sibling: drawn above
    AddButton(cover, &over);

    EXPECT_FALSE(ui.Click("Canvas/Under"));  // its centre is under the cover
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);

    ui.ClickAt({960 - 120, 540});  // the part of Under that shows
    EXPECT_EQ(under, 1);

    // Reordering the siblings changes which one is on top.
    RectTransform::Of(cover)->SetAsFirstSibling();
    EXPECT_TRUE(ui.Click("Canvas/Under"));
    EXPECT_EQ(under, 2);
    EXPECT_EQ(over, 1);
}

TEST_F(UiFixture, HitsPassThroughTransparentElements) {
    int clicks = 0, overlayClicks = 0;
    AddButton(Box("Button", nullptr, {0, 0}, {200, 100}), &clicks);

    // A group that lets hits through, even though its button would take them.
    GameObject* overlay = Box("Overlay", nullptr, {0, 0}, {800, 800});
    AddButton(overlay, &overlayClicks);
    auto* group = overlay->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_TRUE(ui.Click("Canvas/Button"));
    EXPECT_EQ(clicks, 1);

    // Blocking again: the overlay takes it.
    group->blocksRaycasts = true;
    EXPECT_FALSE(ui.Click("Canvas/Button"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(overlayClicks, 1);

    // A graphic that is no raycast target is just as transparent.
    overlay->GetComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(ui.Click("Canvas/Button"));
    EXPECT_EQ(clicks, 2);

    // A higher canvas is above everything on this one.
    GameObject* top = world.CreateObject("Popup");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    Box("Blocker", &top->transform, {0, 0}, {500, 500});
    EXPECT_FALSE(ui.Click("Canvas/Button"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, HiddenOrDisabledButtonsDoNotClick) {
    int clicks = 0;
    GameObject* panel = Box("Shop", nullptr, {0, 0}, {600, 600});
    Button* buy = AddButton(Box("BuyButton", &panel->transform, {0, 0}, {200, 80}), &clicks);

    EXPECT_TRUE(ui.Click("Canvas/Shop/BuyButton"));
    EXPECT_EQ(clicks, 1);

    panel->SetActive(false);
    EXPECT_FALSE(ui.Click("Canvas/Shop/BuyButton"));
    EXPECT_EQ(clicks, 1);
    panel->SetActive(true);

    buy->interactable = false;
    EXPECT_TRUE(ui.Click("Canvas/Shop/BuyButton"));  // the press lands, nothing happens
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(buy->currentState(), Selectable::State::Disabled);
    buy->interactable = true;

    panel->AddComponent<CanvasGroup>()->interactable = false;
    ui.Click("Canvas/Shop/BuyButton");
    EXPECT_EQ(clicks, 1);
    panel->GetComponent<CanvasGroup>()->interactable = true;

    // Pressing, sliding off and releasing elsewhere is no click either.
    Vector2 c = ui.CenterOf(ui.Find("Canvas/Shop/BuyButton"));
    ui.Press(c);
    ui.MoveTo({50, 50});
    ui.Release({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui.Click("Canvas/NoSuchThing"));
}

TEST_F(UiFixture, DragFromOneSlotOntoAnother) {
    std::vector<std::string> log;
    GameObject* list = Box("List", nullptr, {-400, 0}, {300, 600});
    GameObject* tile = Box("Tile", &list->transform, {0, 0}, {100, 100});
    GameObject* slot = Box("Slot", nullptr, {400, 0}, {150, 150});
    auto* source = tile->AddComponent<Recorder>();
    source->log = &log;
    source->who = "tile";
    auto* target = slot->AddComponent<Recorder>();
    target->log = &log;
    target->who = "slot";

    // A drag that lifts the tile to the canvas and makes it hit-transparent, as tiles do.
    struct Lift : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
        Transform* home = nullptr;
        void OnBeginDrag(const PointerEventData&) override {
            home = transform->parent();
            transform->SetParent(transform->root());
            GetComponent<CanvasGroup>()->blocksRaycasts = false;
        }
        void OnDrag(const PointerEventData& e) override { transform->SetPosition(Vector3(e.position, 0)); }
        void OnEndDrag(const PointerEventData&) override {
            transform->SetParent(home);
            GetComponent<CanvasGroup>()->blocksRaycasts = true;
        }
    };
    tile->AddComponent<CanvasGroup>();
    tile->AddComponent<Lift>();

    ASSERT_TRUE(ui.Drag("Canvas/List/Tile", "Canvas/Slot"));
    std::vector<std::string> expected = {"tile:enter", "tile:down", "tile:begin-drag", "tile:drag",
                                         "slot:enter", "slot:drop", "tile:end-drag"};
    // Exits, ups and further drags may interleave; the drag story must read in this order.
    std::vector<std::string> story;
    for (auto& e : log)
        if (e != "tile:exit" && e != "tile:up" && !(e == "tile:drag" && std::count(story.begin(), story.end(), e)))
            story.push_back(e);
    EXPECT_EQ(story, expected);
    EXPECT_EQ(target->lastDragged, tile);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tile:click"), 0);  // a drag is no click
    EXPECT_EQ(tile->transform.parent(), &list->transform);         // back home
}

TEST_F(UiFixture, SmallMovementIsAClickNotADrag) {
    std::vector<std::string> log;
    auto* r = Box("Tile", nullptr, {0, 0}, {100, 100})->AddComponent<Recorder>();
    r->log = &log;
    r->who = "tile";
    ui.DragBetween({960, 540}, {965, 543}, 3);  // under the 10-pixel threshold
    EXPECT_EQ(std::count(log.begin(), log.end(), "tile:begin-drag"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tile:click"), 1);
}

TEST_F(UiFixture, EnterAndExitFollowThePointerThroughTheTree) {
    std::vector<std::string> log;
    GameObject* panel = Box("Panel", nullptr, {0, 0}, {400, 400});
    GameObject* child = Box("Child", &panel->transform, {100, 0}, {100, 100});
    for (auto [g, n] : {std::pair{panel, "panel"}, std::pair{child, "child"}}) {
        auto* r = g->AddComponent<Recorder>();
        r->log = &log;
        r->who = n;
    }
    ui.MoveTo({860, 540});   // panel only
    ui.MoveTo({1060, 540});  // into the child, still inside the panel
    ui.MoveTo({1500, 540});  // out of both
    EXPECT_EQ(log, (std::vector<std::string>{"panel:enter", "child:enter", "child:exit", "panel:exit"}));

    // A button lights up under the pointer and shows pressed while held.
    log.clear();
    auto* b = panel->AddComponent<Button>();
    ui.MoveTo({860, 540});
    EXPECT_EQ(b->currentState(), Selectable::State::Highlighted);
    ui.Press({860, 540});
    EXPECT_EQ(b->currentState(), Selectable::State::Pressed);
    EXPECT_EQ(panel->GetComponent<Image>()->tint(), b->colors.pressedColor);
    ui.Release({860, 540});
    EXPECT_EQ(b->currentState(), Selectable::State::Highlighted);
}

TEST_F(UiFixture, CapturedPointerSendsNothing) {
    int clicks = 0;
    AddButton(Box("Button", nullptr, {0, 0}, {200, 100}), &clicks);
    ui.input().pointerCaptureWanted = true;
    ui.ClickAt({960, 540});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(events->IsPointerOverGameObject());
    ui.input().pointerCaptureWanted = false;
    ui.ClickAt({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, DestroyingThePressedObjectMidClickIsSafe) {
    int clicks = 0;
    GameObject* b = Box("Button", nullptr, {0, 0}, {200, 100});
    AddButton(b, &clicks);
    ui.Press({960, 540});
    world.Destroy(b);
    ui.Step();
    ui.Release({960, 540});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.ObjectAt({960, 540}), nullptr);
}
