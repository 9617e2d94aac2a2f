/*
 * Checks how anchors, canvas scale, reparenting, scale and rotation turn into screen rectangles.
 * Elements are placed in canvas units, the window size is set through the event system, and after
 * a canvas update the resulting pixels are compared. The expected numbers follow from a canvas
 * whose scale is 1 at 1920×1080.
 */
#include "UiFixture.h"

using namespace lakeside;
using namespace lakeside::test;

namespace {
struct Expect {
    // The size is a sizeDelta: it is added to the span between the anchors. With anchors at 0 and
    // 1, -20 gives 1920 - 20 = 1900; with both anchors on one point it is the size itself.
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    Rect at1080p, at720p;  // screen pixels, bottom-left origin
};
}  // namespace

TEST_F(UiFixture, AnchorsResolveAgainstTheWindow) {
    const Expect cases[] = {
        // Centred 200×100 box.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
         {860, 490, 200, 100}, {573.333f, 326.667f, 133.333f, 66.667f}},
        // Pinned to the top-right corner, 20 units in.
        {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {300, 80},
         {1600, 980, 300, 80}, {1066.667f, 653.333f, 200, 53.333f}},
        // Stretched along the bottom edge, 120 units high.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120},
         {0, 0, 1920, 120}, {0, 0, 1280, 80}},
        // Filling the window with a 10-unit margin.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
         {10, 10, 1900, 1060}, {6.667f, 6.667f, 1266.667f, 706.667f}},
    };
    // The expected 720p values are rounded to three decimals, so an exact comparison would fail.
    auto near = [](const Rect& a, const Rect& b) {
        return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f && std::abs(a.width - b.width) < 0.01f &&
               std::abs(a.height - b.height) < 0.01f;
    };
    int i = 0;
    for (const Expect& c : cases) {
        // The counter moves on here, so failure messages number the cases from 1 while the object
        // names start at e0.
        auto* rt = RectTransform::Of(world.CreateObject("e" + std::to_string(i++), &canvasObject->transform));
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        // The case before left the window at 1280×720, so the larger size has to be set again for
        // each element.
        events->SetScreenSize(1920, 1080);
        Canvas::ForceUpdateCanvases(world);
        Rect r = rt->screenRect();
        EXPECT_TRUE(near(r, c.at1080p)) << i << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        events->SetScreenSize(1280, 720);
        Canvas::ForceUpdateCanvases(world);
        r = rt->screenRect();
        EXPECT_TRUE(near(r, c.at720p)) << i << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

// The blend is geometric. For 3840×1080 the width ratio is 2 and the height ratio 1, and a match
// of 0.5 gives sqrt(2 * 1), about 1.414, where a plain average would give 1.5. Match 0 takes the
// width ratio alone, 1 the height ratio.
TEST_F(UiFixture, CanvasScaleBlendsWidthAndHeight) {
    struct {
        int w, h;
        float match, scale;
    } cases[] = {
        {1920, 1080, 0.5f, 1}, {1280, 720, 0.5f, 2.f / 3}, {3840, 1080, 0.5f, std::sqrt(2.f)},
        {3840, 1080, 0.f, 2}, {3840, 1080, 1.f, 1},
    };
    for (auto& c : cases) {
        events->SetScreenSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
        // Canvas units times scale must give back the window's width, whatever the blend.
        EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), c.w, 1e-2);
    }
}

TEST_F(UiFixture, MovingTheTransformIsKeptAndReparentingKeepsTheScreenPlace) {
    GameObject* panel = Box("Panel", nullptr, {300, 0}, {400, 400});
    GameObject* tile = Box("Tile", &panel->transform, {0, 0}, {50, 50});
    Canvas::ForceUpdateCanvases(world);
    EXPECT_EQ(RectTransform::Of(tile)->screenRect().center(), Vector2(1260, 540));

    // Following the pointer through the transform, as a dragged tile does.
    tile->transform.SetPosition(Vector3(100, 200, 0));
    Canvas::ForceUpdateCanvases(world);
    // The layout pass must adopt the position set on the transform; recomputing it from the old
    // anchored position would put the tile back at (1260, 540).
    EXPECT_EQ(RectTransform::Of(tile)->screenRect().center(), Vector2(100, 200));

    // Lifted to the canvas keeping its place, then the window changes size.
    tile->transform.SetParent(&canvasObject->transform);
    Canvas::ForceUpdateCanvases(world);
    EXPECT_EQ(RectTransform::Of(tile)->screenRect().center(), Vector2(100, 200));
    events->SetScreenSize(960, 540);
    Canvas::ForceUpdateCanvases(world);
    // The place is kept in canvas units, not pixels: at half the window size the scale is 0.5, so
    // (100, 200) becomes (50, 100).
    EXPECT_EQ(RectTransform::Of(tile)->screenRect().center(), Vector2(50, 100));
}

TEST_F(UiFixture, ScaleAndRotationShapeTheScreenCorners) {
    GameObject* wheel = Box("Wheel", nullptr, {0, 0}, {200, 100});
    wheel->transform.localScale = Vector3(0.5f, 0.5f, 1);
    Canvas::ForceUpdateCanvases(world);
    // Scaling works around the centre pivot: 960 - 100 / 2 = 910 and 540 - 50 / 2 = 515.
    EXPECT_EQ(RectTransform::Of(wheel)->screenRect(), Rect(910, 515, 100, 50));
    wheel->transform.localScale = Vector3(1, 1, 1);
    wheel->transform.SetLocalEulerAngles(Vector3(0, 0, 90));
    Canvas::ForceUpdateCanvases(world);
    Rect r = RectTransform::Of(wheel)->screenRect();
    // A quarter turn swaps width and height, with a tolerance for the rounding of the rotation.
    EXPECT_NEAR(r.width, 100, 1e-3);
    EXPECT_NEAR(r.height, 200, 1e-3);
    // Hits follow the turned shape.
    EXPECT_EQ(ui.ObjectAt({960, 620}), wheel);
    // The turned shape covers x 910 to 1010 and y 440 to 640. The point above lies only in the
    // turned box, this one only in the unturned one, which reached to x 1060.
    EXPECT_EQ(ui.ObjectAt({1040, 540}), nullptr);
}
