// The pictures themselves, drawn by the real window under Xvfb: a sheet of icons whose cells
// must show pictures, not the blank cards a sprite without a recipe gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/desktop/DesktopBackend.h"
#include "app/desktop/PngImage.h"
#include "core/CatalogLoader.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"
#include "world/GameIcons.h"

using namespace lakeside;

namespace {

// A square part of the picture, with y0 counted down from the top row as PngImage stores its rows;
// the sheet's rects count y up from the bottom, so cellOf turns them over before filling this in.
struct Cell {
    int x0, y0, size;  // top-left origin, pixels
};

// Mean difference per channel (0..255) between two equally sized cells of the sheet.
double CellDifference(const PngImage& img, Cell a, Cell b) {
    // The smaller size keeps the walk inside both cells when rounding has left them unequal.
    const int n = std::min(a.size, b.size);
    double sum = 0;
    long count = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // A pixel past the right or bottom edge in either cell is dropped from both, so the
            // cells stay in step and the indexes below stay inside the buffer.
            if (a.y0 + y >= img.height || b.y0 + y >= img.height || a.x0 + x >= img.width || b.x0 + x >= img.width) continue;
            const uint8_t* p = &img.rgba[(size_t(a.y0 + y) * img.width + a.x0 + x) * 4];
            const uint8_t* q = &img.rgba[(size_t(b.y0 + y) * img.width + b.x0 + x) * 4];
            // Alpha is left out. Count grows by three a pixel, so the mean stays on the 0..255
            // scale: channel differences of 30, 0 and 6 give 36 / 3 = 12, which just misses the
            // test's "greater than 12".
            for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
            count += 3;
        }
    // With no pixel compared the answer is 0, the same as for identical cells, so an icon wholly
    // off the picture fails the test.
    return count ? sum / double(count) : 0;
}

}  // namespace

// Builds one Image per sprite name, lets the real backend draw them, saves a single screenshot and
// compares each cell of it with the cell of a sprite that has no recipe.
TEST(IconPictures, ASheetOfIconsDrawsPictures) {
    test::XvfbServer x;
    std::string error;
    if (!x.Start(error)) {
        if (error == "Xvfb is not installed") GTEST_SKIP() << "Xvfb is not installed; the picture test needs it";
        FAIL() << error;
    }
    // Both variables have to be in place before backend.Init, since SDL reads them when it opens
    // its video and audio.
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    Catalogs cat = CatalogLoader::Load(LAKESIDE_SOURCE_CONTENT);
    RegisterGameIcons(cat);
    std::vector<std::string> sprites = GameIcons::FixedSprites();
    for (int i : {0, 1, 3, 4, 6, 7, 12, 13, 15, 19, 22}) sprites.push_back("fish/" + std::to_string(i));
    for (const char* s : {"rod/0", "rod/3", "reel/0", "reel/2", "line/0", "line/5", "bait/0", "bait/14", "hook/0", "float/0",
                          "flag/3", "flag/4", "flag/5", "flag/7"})
        sprites.push_back(s);
    sprites.push_back("none/blank");  // no recipe: the card every picture must differ from

    World world;
    test::TempDir dir;
    DesktopOptions desk;
    desk.width = 1280;
    desk.height = 720;
    desk.dataDir = dir.path().string();
    desk.vsync = false;
    desk.quitAfterSeconds = 30;
    DesktopBackend backend(world, desk);
    ASSERT_TRUE(backend.Init(error)) << error;

    // A grid in screen pixels: the canvas is laid out at the window's own size here.
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    RectTransform::Of(canvas);
    const int cols = 12, cell = 150;  // canvas units
    for (size_t i = 0; i < sprites.size(); ++i) {
        GameObject* g = world.CreateObject(sprites[i], &canvas->transform);
        RectTransform* rt = RectTransform::Of(g);
        // Anchor and pivot both sit at the parent's top left corner, so offsets run right with
        // positive x and down with negative y.
        rt->anchorMin = rt->anchorMax = Vector2(0, 1);
        rt->pivot = Vector2(0, 1);
        // Index 14 lands in column 2, row 1: x = 2 * 150 + 4 = 304 and y = -(1 * 150 + 4) = -154.
        // The icon is 142 wide, which leaves 8 units between neighbours.
        rt->anchoredPosition = Vector2(float(int(i) % cols * cell + 4), -float(int(i) / cols * cell + 4));
        rt->sizeDelta = Vector2(float(cell - 8));
        auto* img = g->AddComponent<Image>();
        img->sprite = Sprite(sprites[i]);
        img->preserveAspect = true;
    }

    const std::string shot = dir.file("icons.png");
    int frame = 0;
    std::string failure;
    backend.afterFrame = [&](World& w, float) {
        if (++frame < 10) return;
        // The prefix makes failure non-empty even if the backend gave no reason, and the check
        // after Run relies on that.
        if (!backend.SaveScreenshot(shot, failure)) failure = "screenshot: " + failure;
        w.Quit();
    };
    EXPECT_EQ(backend.Run(), 0);
    ASSERT_TRUE(failure.empty()) << failure;

    PngImage img;
    ASSERT_TRUE(PngImage::Load(shot, img, error)) << error;
    if (const char* keep = std::getenv("LAKESIDE_ICONS_KEEP")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
    auto cellOf = [&](const std::string& name) {
        // Objects are found by sprite name, so a name listed twice would have one of its cells
        // measured twice and the other not at all.
        const Rect r = RectTransform::Of(world.Find(name))->screenRect();
        // Turns the rect's top edge into a row from the top: in a picture 720 high, a yMax of 700
        // gives y0 = 20.
        return Cell{int(r.x), img.height - int(r.yMax()), int(std::min(r.width, r.height))};
    };
    const Cell blank = cellOf("none/blank");
    // Stops one short of the end, because the last sprite is the blank card itself and would
    // differ from itself by 0.
    for (size_t i = 0; i + 1 < sprites.size(); ++i)
        EXPECT_GT(CellDifference(img, cellOf(sprites[i]), blank), 12) << sprites[i] << " shows the blank card";
}
