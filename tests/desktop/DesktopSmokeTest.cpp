#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

using namespace lakeside;

namespace {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (true) {
        size_t end = dirs.find(':', start);
        std::string d = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string p = (d.empty() ? "." : d) + "/" + name;
        if (access(p.c_str(), X_OK) == 0) return p;
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

// A private X server on a display it picks itself (-displayfd), gone with the object.
class Xvfb {
public:
    bool Start(std::string& error) {
        std::string exe = FindProgram("Xvfb");
        if (exe.empty()) {
            error = "Xvfb is not installed";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            error = "pipe failed";
            return false;
        }
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {exe, "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            error = "cannot start Xvfb";
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 15000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            error = "Xvfb did not report a display";
            return false;
        }
        display_ = ":" + number;
        return true;
    }
    const std::string& display() const { return display_; }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct PictureStats {
    double meanLuma = 0, lumaSpread = 0;
    int distinctColours = 0;
};

PictureStats Measure(const PngImage& img) {
    PictureStats s;
    std::vector<bool> seen(1 << 15, false);
    double sum = 0, sum2 = 0;
    const size_t n = size_t(img.width) * img.height;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &img.rgba[i * 4];
        double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        sum += l;
        sum2 += l * l;
        int key = ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
        if (!seen[key]) {
            seen[key] = true;
            ++s.distinctColours;
        }
    }
    s.meanLuma = sum / n;
    s.lumaSpread = std::sqrt(std::max(0.0, sum2 / n - s.meanLuma * s.meanLuma));
    return s;
}

double MeanDifference(const PngImage& a, const PngImage& b) {
    double d = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) d += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return d / double(a.rgba.size());
}

}  // namespace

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
    Xvfb x;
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
        PictureStats s = Measure(*img);
        EXPECT_GT(s.distinctColours, 200) << "a flat picture";
        EXPECT_GT(s.lumaSpread, 12) << "no contrast";
        EXPECT_GT(s.meanLuma, 20) << "too dark";
        EXPECT_LT(s.meanLuma, 240) << "washed out";
    }
    EXPECT_GT(MeanDifference(a, b), 8) << "the two screens look the same";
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
    Xvfb x;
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
    EXPECT_GT(MeanDifference(img[0], img[1]), 2) << "a changed colour did not show on its frame";
    EXPECT_LT(MeanDifference(img[1], img[2]), 0.5) << "the cached interface looks different from the one drawn directly";
}
