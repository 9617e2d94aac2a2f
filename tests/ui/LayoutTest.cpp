/*
 * Builds small element trees on the fixture's canvas, lets layout run and compares the result with
 * sums done by hand. Groups and the grid are measured from the parent's corner through Offset.
 * Scrolling is read from the content's anchoredPosition.y, which is 0 at the top and grows as the
 * list moves up. A forced canvas update or some ui action stands between a change and the
 * expectation that reads it.
 */
#include "UiFixture.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace lakeside;
using namespace lakeside::test;

namespace {
// Top-left corner of a child relative to its parent's top-left, y downward, in canvas units.
Vector2 Offset(GameObject* child) {
    auto* rt = RectTransform::Of(child);
    auto* parent = RectTransform::Of(child->transform.parent()->gameObject);
    Rect p = parent->screenRect(), c = rt->screenRect();
    // Screen rectangles start at the bottom left, so yMax is the top edge and the parent's top
    // minus the child's grows downward. Pixels equal canvas units only while the canvas scale is
    // 1, as on a 1920×1080 screen.
    return {c.x - p.x, p.yMax() - c.yMax()};
}
}  // namespace

TEST_F(UiFixture, VerticalAndHorizontalGroupsPlaceChildrenInSiblingOrder) {
    GameObject* col = Box("Column", nullptr, {0, 0}, {400, 600});
    auto* v = col->AddComponent<VerticalLayoutGroup>();
    v->padding = {10, 10, 20, 0};
    v->spacing = 5;
    GameObject* a = Box("A", &col->transform, {0, 0}, {100, 50});
    GameObject* b = Box("B", &col->transform, {0, 0}, {200, 30});
    GameObject* hidden = Box("Hidden", &col->transform, {0, 0}, {100, 1000});
    GameObject* c = Box("C", &col->transform, {0, 0}, {100, 40});
    hidden->SetActive(false);  // inactive children take no room
    Canvas::ForceUpdateCanvases(world);
    // Left padding 10 and top padding 20 place A. B follows at 20 + 50 + 5 = 75 and C at 75 + 30 +
    // 5 = 110; had Hidden counted, C would sit 1005 lower.
    EXPECT_EQ(Offset(a), Vector2(10, 20));
    EXPECT_EQ(Offset(b), Vector2(10, 75));
    EXPECT_EQ(Offset(c), Vector2(10, 110));

    // Reordering the siblings reorders the column; centring and stretching move them across.
    RectTransform::Of(c)->SetAsFirstSibling();
    v->childAlignment = TextAnchor::UpperCenter;
    v->childControlWidth = true;
    b->AddComponent<LayoutElement>()->preferredHeight = 60;
    Canvas::ForceUpdateCanvases(world);
    // C leads at 20, A follows at 20 + 40 + 5 = 65 and B at 65 + 50 + 5 = 120. The controlled
    // width is 400 - 10 - 10 = 380 for each child, which leaves centring no room, so x stays 10.
    EXPECT_EQ(Offset(c), Vector2(10, 20));
    EXPECT_EQ(Offset(a), Vector2(10, 65));
    EXPECT_EQ(Offset(b), Vector2(10, 120));
    EXPECT_EQ(RectTransform::Of(b)->rect().size(), Vector2(380, 60));

    GameObject* row = Box("Row", nullptr, {0, 0}, {1000, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childAlignment = TextAnchor::MiddleRight;
    GameObject* x = Box("X", &row->transform, {0, 0}, {100, 40});
    GameObject* y = Box("Y", &row->transform, {0, 0}, {200, 100});
    Canvas::ForceUpdateCanvases(world);
    // The children and their gap take 100 + 10 + 200 = 310, so a right-aligned row starts at 1000
    // - 310 = 690. X is 40 high in a row of 100 and gets 30 above it.
    EXPECT_EQ(Offset(x), Vector2(690, 30));
    EXPECT_EQ(Offset(y), Vector2(800, 0));
}

TEST_F(UiFixture, GridFillsRowsAndAFitterGrowsTheContent) {
    GameObject* grid = Box("Grid", nullptr, {0, 0}, {330, 100});
    // With the pivot on the top edge, a change of height moves the bottom edge and leaves the top
    // where it is.
    RectTransform::Of(grid)->pivot = {0.5f, 1};
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {15, 10};
    grid->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Box("Cell" + std::to_string(i), &grid->transform, {0, 0}, {1, 1}));
    Canvas::ForceUpdateCanvases(world);
    // 330 wide fits three 100-wide cells with 15 between them.
    EXPECT_EQ(Offset(cells[0]), Vector2(0, 0));
    // The third column starts at 2 * (100 + 15) = 230, and rows are 80 + 10 = 90 apart, which puts
    // the seventh cell alone at 180. The cells' own 1×1 size gives way to cellSize.
    EXPECT_EQ(Offset(cells[2]), Vector2(230, 0));
    EXPECT_EQ(Offset(cells[3]), Vector2(0, 90));
    EXPECT_EQ(Offset(cells[6]), Vector2(0, 180));
    EXPECT_EQ(RectTransform::Of(cells[6])->rect().size(), Vector2(100, 80));
    EXPECT_FLOAT_EQ(RectTransform::Of(grid)->rect().height, 260);  // three rows

    // A list that is emptied and refilled fits itself again.
    for (GameObject* c : cells) world.Destroy(c);
    // The refilled grid must count the new cell alone: one row of 80. Were the seven old cells
    // still counted, eight would need three rows and the height would stay 260.
    ui.Step();
    Box("Only", &grid->transform, {0, 0}, {1, 1});
    Canvas::ForceUpdateCanvases(world);
    EXPECT_FLOAT_EQ(RectTransform::Of(grid)->rect().height, 80);

    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 1;
    for (int i = 0; i < 3; ++i) Box("More" + std::to_string(i), &grid->transform, {0, 0}, {1, 1});
    Canvas::ForceUpdateCanvases(world);
    EXPECT_FLOAT_EQ(RectTransform::Of(grid)->rect().height, 4 * 80 + 3 * 10);
}

namespace {
// A 300×400 scroll view whose content column holds `rows` rows of 100.
struct ScrollView {
    ScrollRect* scroll;
    RectTransform* content;
    std::vector<GameObject*> rows;
};
// Order of building: view, content with its group and fitter, scroll rect, rows, then one layout
// pass, so callers get a list that is already measured.
ScrollView MakeScrollView(UiFixture& f, int rows) {
    GameObject* view = f.Box("Scroll", nullptr, {0, 0}, {300, 400});
    view->AddComponent<Mask>();
    auto* content = RectTransform::Of(f.world.CreateObject("Content", &view->transform));
    // Both anchors lie on the view's top edge, so the content is as wide as the view and hangs
    // from its top, while the fitter sets the height from the rows.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    content->gameObject->AddComponent<VerticalLayoutGroup>()->childControlWidth = true;
    content->gameObject->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    ScrollView sv{view->AddComponent<ScrollRect>(), content, {}};
    sv.scroll->content = content;
    // Without inertia the content stays where a drag leaves it, so positions can be compared
    // exactly.
    sv.scroll->inertia = false;
    for (int i = 0; i < rows; ++i) sv.rows.push_back(f.Box("Row" + std::to_string(i), content->transform, {0, 0}, {10, 100}));
    Canvas::ForceUpdateCanvases(f.world);
    return sv;
}
}  // namespace

TEST_F(UiFixture, ScrollRectClampsWheelAndDragToItsContent) {
    ScrollView sv = MakeScrollView(*this, 10);  // 1000 high in a 400 view: 600 to scroll
    EXPECT_FLOAT_EQ(sv.scroll->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(sv.content->anchoredPosition.y, 0);

    // The wheel needs the view under the pointer, hence the move to its middle first.
    ui.MoveTo({960, 540});
    ui.input().AddScroll(0, -5);  // towards the player: further down the list
    ui.Step();
    // Five wheel steps move the list by 200, that is 40 units a step.
    EXPECT_FLOAT_EQ(sv.content->anchoredPosition.y, 200);
    ui.input().AddScroll(0, -100);
    ui.Step();
    EXPECT_FLOAT_EQ(sv.content->anchoredPosition.y, 600);  // clamped at the bottom
    EXPECT_FLOAT_EQ(sv.scroll->verticalNormalizedPosition(), 0);
    ui.input().AddScroll(0, 100);
    ui.Step();
    EXPECT_FLOAT_EQ(sv.content->anchoredPosition.y, 0);  // and at the top

    // Dragging the view up by 150 pixels moves the content with the pointer.
    ui.DragBetween({960, 500}, {960, 650}, 5);
    // The full 150 counts; the distance spent on passing the drag threshold is not lost.
    EXPECT_NEAR(sv.content->anchoredPosition.y, 150, 1e-3);

    sv.scroll->SetVerticalNormalizedPosition(0.5f);
    Canvas::ForceUpdateCanvases(world);
    // Position 1 is the top and 0 the bottom, so 0.5 gives (1 - 0.5) * 600 = 300.
    EXPECT_FLOAT_EQ(sv.content->anchoredPosition.y, 300);
    sv.scroll->SetVerticalNormalizedPosition(7);  // out of range: clamped
    Canvas::ForceUpdateCanvases(world);
    EXPECT_FLOAT_EQ(sv.content->anchoredPosition.y, 0);
}

TEST_F(UiFixture, ShortListStaysAtTheTopAndHiddenRowsTakeNoClicks) {
    ScrollView shortList = MakeScrollView(*this, 2);
    // Two rows make 200 in a view of 400, so there is no range to scroll and 0 is the only valid
    // place.
    shortList.content->anchoredPosition.y = -120;  // pushed down: pulled back to the top
    Canvas::ForceUpdateCanvases(world);
    EXPECT_FLOAT_EQ(shortList.content->anchoredPosition.y, 0);
    ui.input().AddScroll(0, -3);
    ui.MoveTo({960, 540});
    EXPECT_FLOAT_EQ(shortList.content->anchoredPosition.y, 0);
    // The next view is built at the same spot, so the first one has to go before anything is
    // clicked there.
    world.Destroy(shortList.scroll->gameObject);
    ui.Step();

    // Row 5 sits below the 400-unit view: the mask keeps it from being clicked or drawn there.
    ScrollView sv = MakeScrollView(*this, 10);
    int clicks = 0;
    AddButton(sv.rows[5], &clicks);
    // Row 5 spans 500 to 600 below the content's top while the view shows 0 to 400, so its centre
    // lies outside the mask.
    EXPECT_FALSE(ui.Click(sv.rows[5]));
    EXPECT_EQ(clicks, 0);
    for (const UiDrawItem& item : Canvas::BuildDrawList(world))
        if (item.gameObject == sv.rows[5]) {
            // The row may still be listed for drawing; if so, it must be marked as clipped, with a
            // clip rectangle that does not touch it.
            EXPECT_TRUE(item.clipped);
            EXPECT_FALSE(item.clipRect.Overlaps(item.screenRect));
        }
    sv.scroll->SetVerticalNormalizedPosition(0.5f);  // rows 3 to 6 in view
    // Scrolled by 300, the view shows 300 to 700 of the content, and the same click now lands.
    EXPECT_TRUE(ui.Click(sv.rows[5]));
    EXPECT_EQ(clicks, 1);
}
