// A newcomer's first trip in a real window, at the two common sizes: consent, the menu, the
// map, Poland, the lake, a first catch. Every screen it passes, once settled, must show no two
// buttons or texts on top of each other and nothing spilling out or off the screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/BotAngler.h"
#include "platform/engine/World.h"
#include "support/GameWindow.h"
#include "support/LayoutCheck.h"

using namespace lakeside;

namespace {

struct Size {
    int width, height;
};

void PlayFirstTrip(Size size) {
    test::GameWindow game;
    game.width = size.width;
    game.height = size.height;
    game.newcomerBot = true;
    LAKESIDE_START_GAME_WINDOW(game, 5, 240);
    DesktopBackend& backend = game.backend();
    backend.RecordTextInk(true);
    BotAngler* bot = game.setup().bot();
    ASSERT_NE(bot, nullptr);
    game.setup().LoadFirstScene(game.world());

    std::set<std::string> faults, scenes, states;
    std::string last, checked;
    int frame = 0, screens = 0;
    backend.afterFrame = [&](World& w, float) {
        if (++frame % 4) return;
        std::string now = test::LayoutSignature(w);
        // Settled: the same buttons and texts in the same places for four frames.
        if (now == last && now != checked) {
            checked = now;
            ++screens;
            scenes.insert(w.sceneName());
            states.insert(BotAngler::StateName(bot->state()));
            for (const std::string& f : test::FindLayoutFaults(w, backend.textInk(), float(size.width), float(size.height)))
                faults.insert(w.sceneName() + ": " + f);
        }
        last = now;
    };
    EXPECT_EQ(backend.Run(), 0);
    EXPECT_GE(bot->secondsToFirstFish(), 0) << bot->Describe();
    for (const char* scene : {"FirstScene", "MainScene", "Location_Poland"}) EXPECT_TRUE(scenes.count(scene)) << scene;
    for (const char* state : {"waiting", "landing"}) EXPECT_TRUE(states.count(state)) << "not seen settled: " << state;
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << size.width << "x" << size.height << ", " << screens << " screens:" << all;
}

}  // namespace

TEST(FirstTripLayout, NothingOverlapsAt1280x720) { PlayFirstTrip({1280, 720}); }
TEST(FirstTripLayout, NothingOverlapsAt1920x1080) { PlayFirstTrip({1920, 1080}); }
