/*
 * Checks the rules behind the settings without starting a game: the tables that turn a level into
 * distances or a volume, and the key bindings. Binding tests cover both the table itself, with its
 * text form, and the way InputState applies it. In the InputState tests, input is set first and
 * BeginFrame then makes it readable.
 */
#include <gtest/gtest.h>

#include "platform/input/InputState.h"
#include "platform/input/KeyBindings.h"
#include "settings/SettingsRules.h"

namespace lakeside {

TEST(SettingsTables, TerrainAndDetailLevelsSetTheirDistances) {
    struct Case {
        int level;
        float pixelError, basemap, billboard, trees, detailDistance, density;
    };
    for (const Case& c : {Case{2, 40, 120, 50, 150, 50, 0.6f}, Case{1, 130, 70, 35, 100, 30, 0.3f},
                          Case{0, 200, 25, 5, 50, 15, 0.23f}}) {
        // Names the level in any failure, since all three share the same checks.
        SCOPED_TRACE(c.level);
        auto t = TerrainForLevel(c.level);
        auto d = DetailsForLevel(c.level);
        // The results are empty for an unknown level, so this must hold before they are
        // dereferenced below.
        ASSERT_TRUE(t && d);
        EXPECT_EQ(t->heightmapPixelError, c.pixelError);
        EXPECT_EQ(t->basemapDistance, c.basemap);
        EXPECT_EQ(t->treeBillboardDistance, c.billboard);
        EXPECT_EQ(t->treeDistance, c.trees);
        EXPECT_EQ(d->detailObjectDistance, c.detailDistance);
        EXPECT_FLOAT_EQ(d->detailObjectDensity, c.density);
    }
    // A level outside the tables leaves that part as it is.
    for (int bad : {-1, 3, 99}) {
        EXPECT_FALSE(TerrainForLevel(bad));
        EXPECT_FALSE(DetailsForLevel(bad));
        EXPECT_FALSE(WaterModeForLevel(bad));
    }
    EXPECT_EQ(WaterModeForLevel(0), WaterSurface::RenderMode::Simple);
    EXPECT_EQ(WaterModeForLevel(1), WaterSurface::RenderMode::Reflective);
    EXPECT_EQ(WaterModeForLevel(2), WaterSurface::RenderMode::Refractive);
}

TEST(SettingsTables, SoundsOffSilencesEveryVolumeStep) {
    // The first argument switches sound on or off and the second is a step from 0 to 3. Step 0
    // gives a quarter and step 3 full volume.
    EXPECT_EQ(ListenerVolume(0, 3), 0.f);
    EXPECT_EQ(ListenerVolume(1, 0), 0.25f);
    EXPECT_EQ(ListenerVolume(1, 3), 1.f);
    EXPECT_EQ(ListenerVolume(1, 17), 1.f);  // a damaged step plays at full volume
    EXPECT_EQ(ListenerVolume(5, 3), -1.f);  // a damaged switch leaves the volume alone
}

TEST(KeyBindingsRules, RefusesKeysTheGameKeepsOrAnotherActionHolds) {
    KeyBindings keys;
    EXPECT_TRUE(keys.IsDefault());
    // Each refusal must leave the table untouched, which the second IsDefault check confirms.
    EXPECT_FALSE(keys.Bind(KeyBindings::Forward, KeyCode::Escape));
    EXPECT_FALSE(keys.Bind(KeyBindings::Forward, KeyCode::F1));
    EXPECT_FALSE(keys.Bind(KeyBindings::Forward, KeyCode::UpArrow));
    EXPECT_FALSE(keys.Bind(KeyBindings::Forward, KeyCode::E));  // turns right
    EXPECT_TRUE(keys.IsDefault());
    EXPECT_TRUE(keys.Bind(KeyBindings::Forward, KeyCode::I));
    EXPECT_TRUE(keys.Bind(KeyBindings::Reel, KeyCode::R));
    EXPECT_EQ(keys.Holder(KeyCode::I), KeyBindings::Forward);
    // The text lists the keys in a fixed order of actions, with Forward first and Reel last, so
    // only those two places differ from the defaults.
    EXPECT_EQ(keys.ToText(), "I,S,A,D,Q,E,R");
    // Besides empty and short texts, the bad ones below hold a key used twice, a key the game
    // reserves and a name that is no key.
    EXPECT_EQ(KeyBindings::FromText(keys.ToText()), keys);
    // A stored text that does not read back whole gives the defaults, never half a table.
    for (const char* bad : {"", "I,S", "I,I,A,D,Q,E,R", "I,S,A,D,Q,E,Escape", "I,S,A,D,Q,E,Nope"})
        EXPECT_TRUE(KeyBindings::FromText(bad).IsDefault()) << bad;
}

TEST(KeyBindingsRules, ABoundKeyStandsInForTheDefaultOneAndTheOldKeyRests) {
    InputState input;
    ASSERT_TRUE(input.bindings.Bind(KeyBindings::Forward, KeyCode::I));
    ASSERT_TRUE(input.bindings.Bind(KeyBindings::Reel, KeyCode::R));
    input.SetKey(KeyCode::W, true);
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.f);
    EXPECT_FALSE(input.GetKey(KeyCode::W));
    input.SetKey(KeyCode::W, false);
    input.SetKey(KeyCode::I, true);
    input.SetKey(KeyCode::R, true);
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.f);
    // R is the key held down, yet the query is for Space. Code that asks for the default reel key
    // therefore works with any binding.
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    // The up arrow and the controller's A keep working whatever the binding.
    input.SetKey(KeyCode::I, false);
    // Both bound keys are released first, so the results below can come only from the arrow and
    // the controller.
    input.SetKey(KeyCode::R, false);
    input.SetKey(KeyCode::UpArrow, true);
    input.SetGamepadButton(GamepadButton::A, true);
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.f);
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
}

TEST(KeyBindingsRules, InvertedLookTurnsMouseYOver) {
    InputState input;
    input.AddMouseDelta(0, 10);
    input.BeginFrame(0.016f);
    const float normal = input.GetAxisRaw("Mouse Y");
    // No BeginFrame follows, so the inversion is applied when the value is read and turns the
    // movement already gathered in this frame.
    input.invertLook = true;
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse Y"), -normal);
    EXPECT_FLOAT_EQ(input.mouseLookDelta().y, -normal);
}

}  // namespace lakeside
