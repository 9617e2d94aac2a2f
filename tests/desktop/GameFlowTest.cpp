// The game itself in a real window: consent, the main menu, the profile card, each screen a
// real picture that differs from the one before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/PngImage.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/GameWindow.h"

using namespace lakeside;

TEST(DesktopGame, ConsentThenMenuThenProfileCard) {
    test::GameWindow game;
    LAKESIDE_START_GAME_WINDOW(game, 3, 60);  // a safety net; the script quits sooner
    std::string error;
    test::TempDir& dir = game.dir();
    DesktopBackend& backend = game.backend();
    game.setup().LoadFirstScene(game.world());

    // Each step waits for its button to be on screen for a few frames, shoots the screen,
    // then clicks the button.
    struct Step {
        const char* button;  // object to click, or null for the last picture
        const char* inScene;
        std::string shot;
    };
    std::vector<Step> steps = {{"AcceptButton", "FirstScene", dir.file("consent.png")},
                               {"ProfileButton", "MainScene", dir.file("menu.png")},
                               {nullptr, "MainScene", dir.file("profile.png")}};
    size_t at = 0;
    int seenFrames = 0, releaseAt = -1, frame = 0;
    std::string failure;
    backend.beforeFrame = [&](World& w, float) {
        InputState& in = InputSystem::Install(w)->state;
        if (frame == releaseAt) in.SetButton(MouseButton::Left, false);
    };
    backend.afterFrame = [&](World& w, float) {
        ++frame;
        if (at >= steps.size() || frame <= releaseAt + 1) return;
        Step& s = steps[at];
        bool ready = w.sceneName() == s.inScene &&
                     (s.button ? (w.Find(s.button) != nullptr) : (w.Find("ProfilePanel") != nullptr));
        seenFrames = ready ? seenFrames + 1 : 0;
        if (seenFrames < 40) return;  // let windows finish opening
        if (!backend.SaveScreenshot(s.shot, failure)) {
            w.Quit();
            return;
        }
        seenFrames = 0;
        if (!s.button) {
            ++at;
            w.Quit();
            return;
        }
        GameObject* button = w.Find(s.button);
        Vector2 c = RectTransform::Of(button)->screenRect().center();
        InputState& in = InputSystem::Install(w)->state;
        in.SetPointer(c.x, c.y);
        in.SetButton(MouseButton::Left, true);
        releaseAt = frame + 2;
        ++at;
    };
    EXPECT_EQ(backend.Run(), 0);
    ASSERT_EQ(at, steps.size()) << "stopped before step " << at << " " << failure;

    std::vector<PngImage> pictures(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(PngImage::Load(steps[i].shot, pictures[i], error)) << error;
        test::PictureStats s = test::PictureStats::Of(pictures[i]);
        EXPECT_GT(s.distinctColours, 60) << steps[i].shot << ": a flat picture";
        EXPECT_GT(s.lumaSpread, 8) << steps[i].shot << ": no contrast";
        if (i > 0) EXPECT_GT(test::MeanDifference(pictures[i - 1], pictures[i]), 3) << "screen " << i << " looks like the one before";
    }
    if (const char* keep = std::getenv("LAKESIDE_SMOKE_KEEP")) {
        std::filesystem::create_directories(keep);
        for (auto& s : steps)
            std::filesystem::copy_file(s.shot, std::string(keep) + "/" + std::filesystem::path(s.shot).filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}
