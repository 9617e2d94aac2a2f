/*
 * Presses F1 through the input state and checks that the help card opens, closes and still works
 * after a scene change.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "progression/HelpPanel.h"

using namespace lakeside;

TEST(HelpPanel, F1ShowsAndHidesTheControlsAndSurvivesScenes) {
    World w;
    w.RegisterScene("Next", [](World& world) { world.CreateObject("Canvas"); });
    auto* input = InputSystem::Install(w);
    w.CreateObject("Canvas");
    HelpPanel::Spawn(w);
    // The key is held for one frame and released for the next, so each call is a fresh press and
    // toggles the card once.
    auto press = [&] {
        input->state.SetKey(KeyCode::F1, true);
        w.Step(0.02f);
        input->state.SetKey(KeyCode::F1, false);
        w.Step(0.02f);
    };
    auto* help = w.FindObjectOfType<HelpPanel>();
    ASSERT_NE(help, nullptr);
    press();
    EXPECT_TRUE(help->isShown());
    EXPECT_NE(w.Find("Canvas")->transform.Find("HelpCard/HELP_CONTROLLER"), nullptr);
    press();
    EXPECT_FALSE(help->isShown());
    w.LoadScene("Next");
    w.Step(0.02f);
    // The same object must come through the load; a newly spawned panel would fail this
    // comparison.
    ASSERT_EQ(w.FindObjectOfType<HelpPanel>(), help);
    press();
    EXPECT_TRUE(help->isShown());
}
