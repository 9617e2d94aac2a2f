#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/DemoScene.h"
#include "app/desktop/DesktopBackend.h"
#include "app/desktop/PngImage.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

using namespace lakeside;

TEST(DesktopBackend, UnavailableWithoutADisplay) {
    std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string savedWl = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string why;
    EXPECT_FALSE(DesktopBackend::Available(why));
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    if (!savedWl.empty()) setenv("WAYLAND_DISPLAY", savedWl.c_str(), 1);
}

// The real window on a software renderer: the demo lake, a scripted click on its button,
// the storm scene; both screenshots must be real pictures and differ.
TEST(DesktopSmoke, DemoScreensRenderAndDiffer) {
    test::XvfbServer x;
    std::string error;
    if (!x.Start(error)) {
        if (error == "Xvfb is not installed") GTEST_SKIP() << "Xvfb is not installed; the window smoke test needs it";
        FAIL() << error;
    }
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card on test machines
    std::string why;
    ASSERT_TRUE(DesktopBackend::Available(why)) << why;

    test::TempDir dir;
    const std::string first = dir.file("lake.png"), second = dir.file("storm.png");
    World world;
    DemoScene::Register(world);
    DesktopOptions opts;
    opts.dataDir = dir.path().string();
    opts.quitAfterSeconds = 30;  // a safety net; the script quits sooner
    opts.vsync = false;
    DesktopBackend backend(world, opts);
    ASSERT_TRUE(backend.Init(error)) << error;
    world.LoadScene(DemoScene::kLake);

    // Time is counted in frames as well, so a slow software renderer still gets the scenes
    // built and drawn a few times before each picture.
    int frame = 0, clickFrame = -1;
    float clickSeconds = 0;
    bool savedFirst = false, savedSecond = false;
    std::string saveError;
    backend.beforeFrame = [&](World& w, float seconds) {
        InputState& in = InputSystem::Install(w)->state;
        if (savedFirst && clickFrame < 0) {
            GameObject* button = w.Find("NextButton");
            ASSERT_NE(button, nullptr);
            Vector2 c = RectTransform::Of(button)->screenRect().center();
            in.SetPointer(c.x, c.y);
            in.SetButton(MouseButton::Left, true);
            clickFrame = frame;
            clickSeconds = seconds;
        } else if (clickFrame >= 0 && frame == clickFrame + 2) {
            in.SetButton(MouseButton::Left, false);
        }
        // Look around a little, as a player would.
        if (w.sceneName() == DemoScene::kStorm) in.SetAxis("Horizontal", 0.5f);
    };
    backend.afterFrame = [&](World& w, float seconds) {
        ++frame;
        if (!savedFirst && frame >= 8 && seconds >= 1.0f) {
            savedFirst = backend.SaveScreenshot(first, saveError);
            if (!savedFirst) w.Quit();
        } else if (clickFrame >= 0 && !savedSecond && w.sceneName() == DemoScene::kStorm && frame >= clickFrame + 10 &&
                   seconds >= clickSeconds + 1.0f) {
            // Past the loading picture's fade as well, however fast the frames come.
            savedSecond = backend.SaveScreenshot(second, saveError);
            w.Quit();
        }
    };
    EXPECT_EQ(backend.Run(), 0);
    ASSERT_TRUE(savedFirst) << saveError;
    ASSERT_TRUE(savedSecond) << "the button did not switch scenes (" << saveError << ")";
    EXPECT_EQ(world.sceneName(), DemoScene::kStorm);

    PngImage a, b;
    ASSERT_TRUE(PngImage::Load(first, a, error)) << error;
    ASSERT_TRUE(PngImage::Load(second, b, error)) << error;
    ASSERT_EQ(a.width, 1280);
    ASSERT_EQ(a.height, 720);
    ASSERT_EQ(b.width, a.width);
    for (const PngImage* img : {&a, &b}) {
        test::PictureStats s = test::PictureStats::Of(*img);
        EXPECT_GT(s.distinctColours, 200) << "a flat picture";
        EXPECT_GT(s.lumaSpread, 12) << "no contrast";
        EXPECT_GT(s.meanLuma, 20) << "too dark";
        EXPECT_LT(s.meanLuma, 240) << "washed out";
    }
    EXPECT_GT(test::MeanDifference(a, b), 8) << "the two screens look the same";
    // Keep the pictures when asked, to look at them.
    if (const char* keep = std::getenv("LAKESIDE_SMOKE_KEEP")) {
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(first, std::string(keep) + "/lake.png", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(second, std::string(keep) + "/storm.png", std::filesystem::copy_options::overwrite_existing);
    }
}

// A still interface is laid over the world from a picture drawn once: it must look as when
// drawn directly (translucent layers included), and a change must show at once and stay.
TEST(DesktopSmoke, StillInterfaceLooksTheSameFromItsCache) {
    test::XvfbServer x;
    std::string error;
    if (!x.Start(error)) {
        if (error == "Xvfb is not installed") GTEST_SKIP() << "Xvfb is not installed; the window smoke test needs it";
        FAIL() << error;
    }
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    test::TempDir dir;
    World world;
    Image* panel = nullptr;
    world.RegisterScene("Still", [&](World& w) {
        GameObject* canvas = w.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform::Of(canvas);
        for (int i = 0; i < 3; ++i) {
            GameObject* g = w.CreateObject("Layer", &canvas->transform);
            RectTransform* rt = RectTransform::Of(g);
            rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
            rt->anchoredPosition = {i * 120.f - 120.f, i * 60.f - 60.f};
            rt->sizeDelta = {700, 420};
            Image* img = g->AddComponent<Image>();
            img->sprite = Sprite("ui/panel");
            img->color = Color(0.9f - i * 0.3f, 0.3f + i * 0.25f, 0.2f + i * 0.2f, 0.55f);
            if (i == 1) panel = img;
        }
        GameObject* label = w.CreateObject("Label", &canvas->transform);
        RectTransform::Of(label)->sizeDelta = {900, 120};
        Text* t = label->AddComponent<Text>();
        t->text = "Тихое утро — <color=#ffd35a><b>carp</b></color>";
        t->fontSize = 60;
        t->alignment = TextAnchor::MiddleCenter;
    });
    DesktopOptions opts;
    opts.dataDir = dir.path().string();
    opts.quitAfterSeconds = 60;
    opts.vsync = false;
    DesktopBackend backend(world, opts);
    ASSERT_TRUE(backend.Init(error)) << error;
    world.LoadScene("Still");

    // Once the loading picture has faded the interface holds still and comes from the cache;
    // a change is drawn directly on its frame, and from the next one on it is cached again.
    std::vector<std::string> shots;
    int settled = -1, frame = 0;
    backend.beforeFrame = [&](World&, float seconds) {
        if (settled >= 0 && frame - settled == 8 && panel) panel->color = Color(0.1f, 0.9f, 0.3f, 0.7f);
    };
    backend.afterFrame = [&](World& w, float seconds) {
        ++frame;
        if (settled < 0 && seconds >= 1.f && frame >= 6) settled = frame;
        if (settled < 0) return;
        const int n = frame - settled;
        if (n == 8 || n == 9 || n == 15) {
            shots.push_back(dir.file("still" + std::to_string(n) + ".png"));
            std::string e;
            EXPECT_TRUE(backend.SaveScreenshot(shots.back(), e)) << e;
        }
        if (n >= 15) w.Quit();
    };
    EXPECT_EQ(backend.Run(), 0);
    ASSERT_EQ(shots.size(), 3u);
    std::vector<PngImage> img(3);
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(PngImage::Load(shots[i], img[i], error)) << error;
    EXPECT_GT(test::MeanDifference(img[0], img[1]), 2) << "a changed colour did not show on its frame";
    EXPECT_LT(test::MeanDifference(img[1], img[2]), 0.5) << "the cached interface looks different from the one drawn directly";
}
