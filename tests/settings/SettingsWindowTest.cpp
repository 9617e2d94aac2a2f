/*
 * Works the settings window as a player would, by clicking widgets by path, and checks the effect
 * on terrain, water, sound, input and text. Most tests load a scene, open the window, choose
 * something and then look at the live objects or at the stored player data. Some choices are
 * checked again after a Restart, which shows that they were saved and are applied at start.
 * Choices that need a location are also made from the menu, where they must wait until one is
 * loaded.
 */
#include "SettingsHarness.h"

#include <glm/glm.hpp>

#include "fishing/CatchFishInfoPanel.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/ScriptsHandler.h"
#include "localisation/LanguageManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/render/WaterSurface.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "progression/HelpPanel.h"
#include "settings/GameSettings.h"
#include "settings/SettingsManager.h"

namespace lakeside::test {

namespace {
const std::string kWindow = "Canvas/Settings/Window/";

// Needs a scene that contains a WaterSurface, such as the one LoadLocation brings up.
WaterSurface::RenderMode WaterMode(World& w) { return w.FindObjectOfType<WaterSurface>()->renderMode; }
}  // namespace

class SettingsWindow : public SettingsHarness {
protected:
    // The tabs used here are 0 graphics, 1 game, 2 language, 3 display and 4 keys.
    void Tab(int index) { Click(kWindow + "Tab" + std::to_string(index)); }
    // Also answers false while no settings manager exists, so it can be asked before the window
    // was ever opened.
    bool WindowOpen() { return SettingsManager::Find() && SettingsManager::Find()->isOpen(); }
};

TEST_F(SettingsWindow, EveryChoiceInALocationTakesEffectAtOnceAndSurvivesARestart) {
    LoadLocation();
    ScriptsHandler* hub = ScriptsHandler::Instance();
    ASSERT_NE(hub, nullptr);
    Click("Canvas/SettingsButton");
    ASSERT_TRUE(WindowOpen());
    EXPECT_TRUE(hub->isQuestTimePaused) << "the quest clock stops while the window is open";
    EXPECT_TRUE(ui->Find(kWindow + "LeaveButton")->activeSelf());

    Click(kWindow + "GraphicsPage/Terrain0");
    // The same terrain object is checked after both clicks, so the new values must reach the
    // terrain already in use.
    Terrain* terrain = Terrain::activeTerrain();
    EXPECT_EQ(terrain->heightmapPixelError, 200);
    EXPECT_EQ(terrain->basemapDistance, 25);
    EXPECT_EQ(terrain->treeBillboardDistance, 5);
    EXPECT_EQ(terrain->treeDistance, 50);
    Click(kWindow + "GraphicsPage/Details0");
    EXPECT_EQ(terrain->detailObjectDistance, 15);
    // The clicks end on 0 because the checks after the restart expect that water level.
    for (int mode : {0, 2, 1, 0}) {
        Click(kWindow + "GraphicsPage/Water" + std::to_string(mode));
        EXPECT_EQ(int(WaterMode(*world)), mode);
    }
    Click(kWindow + "GraphicsPage/Fog0");
    EXPECT_FALSE(RenderSettings::Current().fog);
    // The quality level changes behind the wait panel.
    Click(kWindow + "GraphicsPage/Graphics0");
    EXPECT_TRUE(ui->Find("Canvas/Settings/WaitPanel")->activeSelf());
    // The level change is not immediate, so 36 frames pass before the new level and the hidden
    // panel are checked.
    Seconds(0.6f);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(ui->Find("Canvas/Settings/WaitPanel")->activeSelf());
    // Choosing the level already running shows no wait panel.
    Click(kWindow + "GraphicsPage/Graphics0");
    EXPECT_FALSE(ui->Find("Canvas/Settings/WaitPanel")->activeSelf());

    Tab(1);
    Click(kWindow + "GamePage/SoundVolume1");
    // Step 1 of the steps 0 to 3 gives half volume. The step is remembered when sounds are
    // switched off next, and the end of the test relies on it.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    Click(kWindow + "GamePage/Sounds0");
    EXPECT_EQ(AudioListener::volume(), 0.f);
    Click(kWindow + "GamePage/Reel1");
    EXPECT_EQ(hub->reelRollPanel->reelingType, ReelRollPanel::ROLL);
    Click(kWindow + "GamePage/Weight1");
    Click(kWindow + "GamePage/Length1");
    Click(kWindow + "GamePage/Vibration0");
    EXPECT_EQ(pd().vibration, 0);
    // The choice is kept both in the player data and in PlayerPrefs. The fallback of 1 makes a
    // missing entry fail this check.
    EXPECT_EQ(PlayerPrefs::GetInt("VIBRATION", 1), 0);

    Tab(3);
    Click(kWindow + "DisplayPage/Mouse4");
    Click(kWindow + "DisplayPage/InvertLook1");
    EXPECT_FLOAT_EQ(Input::state()->mouseSensitivity, 0.2f);
    EXPECT_TRUE(Input::state()->invertLook);

    // The key is held for one frame and released in the next, so the window sees one complete
    // press.
    ui->input().SetKey(KeyCode::Escape, true);
    Frames(1);
    ui->input().SetKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_FALSE(WindowOpen()) << "Esc closes the window";
    EXPECT_FALSE(hub->isQuestTimePaused);

    // From here on hub and terrain point into the old world, so the checks below look the objects
    // up again.
    Restart();
    EXPECT_EQ(pd().graphicsLevel, 0);
    EXPECT_EQ(pd().terrainLevel, 0);
    EXPECT_EQ(pd().waterLevel, 0);
    EXPECT_EQ(pd().fogLevel, 0);
    EXPECT_EQ(pd().sounds, 0);
    EXPECT_EQ(pd().reelType, 1);
    EXPECT_EQ(pd().weight_unit, 1);
    EXPECT_EQ(pd().fish_length_unit, 1);
    // Applied from the start, before any settings window exists.
    EXPECT_EQ(pd().vibration, 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(AudioListener::volume(), 0.f);
    EXPECT_TRUE(Input::state()->invertLook);
    PlayerPrefs::SetInt("VIBRATION", 1);
    // Only the switch is turned back on. The 0.5 has to come from the step chosen before the
    // restart.
    pd().sounds = 1;
    GameSettings::ApplyStored();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f) << "the volume step is kept apart from sounds on or off";
    // Water, terrain, fog and the reel panel belong to a location, so their stored choices can be
    // checked only once one is loaded.
    LoadLocation();
    EXPECT_EQ(WaterMode(*world), WaterSurface::RenderMode::Simple);
    EXPECT_EQ(Terrain::activeTerrain()->heightmapPixelError, 200);
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_EQ(ScriptsHandler::Instance()->reelRollPanel->reelingType, ReelRollPanel::ROLL);
}

TEST_F(SettingsWindow, InTheMenuTheMusicStopsAndLocationChoicesWaitForALocation) {
    Load("MainScene");
    Seconds(0.6f);  // the sound settings come half a second after the scene starts
    AudioSource* music = world->Find(SettingsManager::kMenuMusic)->GetComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    Click("Canvas/Contents/MainMenu/Buttons/SettingsButton");
    ASSERT_TRUE(WindowOpen());
    EXPECT_FALSE(ui->Find(kWindow + "LeaveButton")->activeSelf()) << "no location to leave";
    Tab(1);
    Click(kWindow + "GamePage/Music0");
    EXPECT_FALSE(music->isPlaying());
    // The music is switched on again before its volume is changed, so the next checks cover both
    // its return and its new level.
    Click(kWindow + "GamePage/Music1");
    Click(kWindow + "GamePage/MusicVolume0");
    EXPECT_TRUE(music->isPlaying());
    // Step 0 is a quarter, as with the sounds, and it scales the music's own 0.45 to 0.1125.
    EXPECT_FLOAT_EQ(music->volume, 0.45f * 0.25f);
    Tab(0);
    Click(kWindow + "GraphicsPage/Water2");
    // In the menu the choice goes only into the player data. Loading a location below is what
    // turns it into a render mode.
    EXPECT_EQ(pd().waterLevel, 2);
    Click("Canvas/Settings/Window/CloseButton");
    EXPECT_FALSE(WindowOpen());
    LoadLocation();
    EXPECT_EQ(WaterMode(*world), WaterSurface::RenderMode::Refractive);
}

TEST_F(SettingsWindow, ALanguageChosenRelabelsTheOpenScreensAtOnce) {
    LoadLocation();
    Click("Canvas/SettingsButton");
    EXPECT_EQ(ui->ReadText(kWindow + "Title"), "SETTINGS");
    Tab(2);
    Click(kWindow + "LanguagePage/Language1");
    EXPECT_EQ(LanguageManager::Instance()->currentLanguageID, 1);
    // The fallback is 0, so reading 1 proves that the choice was written.
    EXPECT_EQ(PlayerPrefs::GetInt("LANGUAGE_ID", 0), 1);
    // The window was not reopened, so its labels must have changed in place. The button checked
    // below lies outside the window and must follow too.
    EXPECT_EQ(ui->ReadText(kWindow + "Title"), "USTAWIENIA");
    EXPECT_EQ(ui->ReadText(kWindow + "Tab0"), "GRAFIKA");
    EXPECT_EQ(ui->ReadText("Canvas/SettingsButton"), "USTAWIENIA");
    Click(kWindow + "LanguagePage/Language0");
    EXPECT_EQ(ui->ReadText(kWindow + "Title"), "SETTINGS");
}

TEST_F(SettingsWindow, AReboundKeyWalksTheAnglerAndShowsInTheHelp) {
    LoadLocation();
    Click("Canvas/SettingsButton");
    Tab(4);
    Click(kWindow + "KeysPage/Key0");
    // A key another action holds is refused with a word why.
    ui->input().SetKey(KeyCode::E, true);
    Frames(1);
    ui->input().SetKey(KeyCode::E, false);
    Frames(1);
    EXPECT_NE(ui->ReadText(kWindow + "KeysPage/KeyNotice").find("Turn right"), std::string::npos)
        << ui->ReadText(kWindow + "KeysPage/KeyNotice");
    ui->input().SetKey(KeyCode::I, true);
    Frames(1);
    ui->input().SetKey(KeyCode::I, false);
    Frames(1);
    EXPECT_EQ(ui->ReadText(kWindow + "KeysPage/Key0"), "I");
    EXPECT_EQ(Input::state()->bindings.Key(KeyBindings::Forward), KeyCode::I);
    Click(kWindow + "CloseButton");

    // Refers to the angler in the present world, so it may be used only until the Restart below.
    Transform& angler = ScriptsHandler::Instance()->mainPlayer->gameObject->transform;
    // Returns the straight distance covered while the key is held for a second. The half second
    // after release lets the angler come to rest, so leftover movement is not counted in the next
    // walk.
    auto walk = [&](KeyCode key) {
        const Vector3 from = angler.position();
        ui->input().SetKey(key, true);
        Seconds(1);
        ui->input().SetKey(key, false);
        Seconds(0.5f);
        return glm::length(angler.position() - from);
    };
    EXPECT_LT(walk(KeyCode::W), 0.05f) << "the old key rests";
    EXPECT_GT(walk(KeyCode::I), 0.5f) << "the new key walks";

    HelpPanel* help = world->FindObjectOfType<HelpPanel>();
    ASSERT_NE(help, nullptr);
    help->Toggle();
    Frames(1);
    // The help card has to name the key now bound, not the default one.
    EXPECT_NE(ui->ReadText("Canvas/HelpCard/HELP_KEYS").find("Walk forward I"), std::string::npos)
        << ui->ReadText("Canvas/HelpCard/HELP_KEYS");

    Restart();
    EXPECT_EQ(Input::state()->bindings.Key(KeyBindings::Forward), KeyCode::I);
}

TEST_F(SettingsWindow, TheUnitsChosenShowOnTheCatchPanel) {
    LoadLocation();
    Click("Canvas/SettingsButton");
    Tab(1);
    Click(kWindow + "GamePage/Weight1");
    Click(kWindow + "GamePage/Length1");
    Click(kWindow + "CloseButton");
    ScriptsHandler::Instance()->ShowFishCatchPanel(0, 2.f);
    Seconds(2);
    auto* panel = world->FindObjectOfType<CatchFishInfoPanel>();
    ASSERT_NE(panel, nullptr);
    // The weight is given as 2 and shown in pounds: 2 times 2.2046 is 4.409, rounded to 4.41.
    EXPECT_EQ(panel->weightText->text, "4.41 lb");
    // The expected length comes from the fish's own conversion, so this checks that the panel uses
    // the chosen unit. The search for inch confirms that unit 1 is not metric.
    const std::string length = gm()->gameFish[0].ConvertWeightFishToLengthWithUnit(2.f, 1);
    EXPECT_NE(length.find(" inch"), std::string::npos);
    EXPECT_NE(panel->fishnameText->text.find(length), std::string::npos) << panel->fishnameText->text;
}

TEST_F(SettingsWindow, AFreshInstallHasVibrationOnAndAStoredOffHoldsFromTheStart) {
    EXPECT_EQ(pd().vibration, 1);
    // Written past the window, straight into the preferences, so only the start of the game can
    // carry it into the player data.
    PlayerPrefs::SetInt("VIBRATION", 0);
    Restart();
    EXPECT_EQ(pd().vibration, 0) << "before any settings window opens";
}

TEST_F(SettingsWindow, TheTutorialButtonOpensTheTutorialPage) {
    Load("MainScene");
    Click("Canvas/Contents/MainMenu/Buttons/SettingsButton");
    Click(kWindow + "TutorialButton");
    // The harness's opener records the address, so no real browser starts.
    EXPECT_EQ(opened, "https://lakeside-game.example/tutorial");
}

}  // namespace lakeside::test
