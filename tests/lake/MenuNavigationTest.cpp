/*
 * Drives the main menu, the map and a location through simulated clicks and key presses, then
 * checks which UI paths are visible and what their labels read. SetUp puts a UiDriver on the
 * harness's world, and the helpers send input and look up objects through that one driver.
 * OpenPlace has to begin on the main menu, because its first click is the play button. Before a
 * panel is read, frames or seconds are run so that the switch or scene load has time to finish.
 */
#include <cctype>
#include <memory>

#include "LakeHarness.h"
#include "platform/input/InputState.h"
#include "localisation/LanguageManager.h"
#include "support/UiDriver.h"
#include "world/LocationScene.h"
#include "world/MainScene.h"
#include "world/MapLocationDetails.h"

namespace lakeside::test {

// The menu and the places as the player moves between them: real clicks and keys.
class MenuNavigation : public LakeHarness {
protected:
    void SetUp() override {
        LakeHarness::SetUp();
        ui = std::make_unique<UiDriver>(*world);
    }
    // Press and release get a step each, so the game sees a frame with the key down and one with
    // it up. Two calls in a row therefore count as two separate presses.
    void PressKey(KeyCode key) {
        ui->input().SetKey(key, true);
        ui->Step();
        ui->input().SetKey(key, false);
        ui->Step();
    }
    // A path that doesn't exist and an object hidden by itself or by a parent both give false, so
    // an EXPECT_FALSE on this also passes when the object is absent.
    bool Shown(const std::string& path) const {
        GameObject* g = ui->Find(path);
        return g && g->activeInHierarchy();
    }
    MapLocationDetails* Details() const { return world->FindObjectOfType<MapLocationDetails>(true); }
    // The ASSERTs here leave only this helper; the calling test carries on after a failure.
    void OpenPlace(int map) {
        ASSERT_TRUE(ui->Click("Canvas/Contents/MainMenu/Buttons/PlayButton"));
        Seconds(0.6f);
        ASSERT_TRUE(Shown("Canvas/Contents/Play"));
        ASSERT_TRUE(ui->Click("Canvas/Contents/Play/Play/Pointer" + std::to_string(map) + "/Pin"));
        Frames(2);
        ASSERT_NE(Details(), nullptr);
        ASSERT_FALSE(Shown("Canvas/Contents/Play/Play/TitlePlate/Title")) << "the map's own elements hide behind the place";
    }
    std::unique_ptr<UiDriver> ui;
};

TEST_F(MenuNavigation, EscOnAPlaceStepsBackToTheMapAndPlayAlwaysOpensTheMapFresh) {
    Load(MainScene::kSceneName);
    OpenPlace(0);
    PressKey(KeyCode::Escape);
    PressKey(KeyCode::Escape);  // a second press while it closes changes nothing
    Seconds(0.7f);
    EXPECT_EQ(Details(), nullptr);
    EXPECT_TRUE(Shown("Canvas/Contents/Play")) << "Esc on a place goes back to the map, not the menu";
    EXPECT_TRUE(Shown("Canvas/Contents/Play/Play/TitlePlate/Title"));
    PressKey(KeyCode::Escape);
    Seconds(0.6f);
    EXPECT_TRUE(Shown("Canvas/Contents/MainMenu")) << "on the bare map Esc goes to the menu";

    // A place left open when the map is switched away is gone the next time Play is pressed.
    OpenPlace(0);
    // Switches panels directly instead of through Esc, so the place is still open when the map
    // goes away.
    MainScene::Instance()->ShowContentNotAnim(MainScene::MainMenu);
    ASSERT_TRUE(ui->Click("Canvas/Contents/MainMenu/Buttons/PlayButton"));
    Seconds(0.6f);
    EXPECT_EQ(Details(), nullptr);
    EXPECT_TRUE(Shown("Canvas/Contents/Play/Play/TitlePlate/Title"));
    ASSERT_TRUE(ui->Click("Canvas/Contents/Play/Play/Pointer1/Pin"));
    Frames(2);
    ASSERT_NE(Details(), nullptr) << "a pointer opens its place again";
    EXPECT_EQ(Details()->mapId, 1);
}

TEST_F(MenuNavigation, TheLeaveButtonNamesThePanelItLeadsBackTo) {
    using L = PlayerData::CCurrentLocation;
    // One row per way into a location: the trip type, the text key of the button's label, and the
    // panel that must show after leaving.
    struct Case {
        L::LocationType type;
        const char* key;
        const char* panel;
    };
    const Case cases[] = {{L::Normal, "EXIT_TO_MAP", "Play"},
                          {L::Quest, "EXIT_TO_QUESTS", "Quests"},
                          {L::Tournament, "EXIT_TO_TOURNAMENTS", "Tournaments"},
                          {L::PrivateTournament, "EXIT_TO_PRIVATE_TOURNAMENTS", "TournamentsPrivate"},
                          {L::Start, "EXIT_TO_MAIN_MENU", "MainMenu"}};
    const std::string place = gm()->locationsData[0].sceneName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        pd().CurrentLocationInfo.mapID = 0;
        pd().CurrentLocationInfo.locationType = c.type;
        Load(place);
        // A lookup that hands back the key itself counts as a missing text.
        ASSERT_NE(GameManager::GetText(c.key), c.key) << "the label has a text";
        std::string label = GameManager::GetText(c.key);
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        for (char& ch : label) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(ui->ReadText("Canvas/LeaveButton"), label) << "buttons read in capitals";
        ASSERT_TRUE(ui->Click("Canvas/LeaveButton"));
        Frames(6);
        ASSERT_EQ(world->sceneName(), MainScene::kSceneName);
        EXPECT_TRUE(Shown(std::string("Canvas/Contents/") + c.panel)) << "the button lands where it says";
    }
}

// A player who reads German sees the places and their own default name in German, and a
// language switch renames the map's pins at once.
TEST_F(MenuNavigation, PlacesAndTheDefaultNameReadInThePlayersLanguage) {
    LanguageManager::Spawn(*world, LAKESIDE_SOURCE_CONTENT);
    // Chosen before the scene loads, so the map is built in German; the later switch to 0 happens
    // with the map already on screen.
    LanguageManager::Instance()->ChangeLanguage(4);  // Deutsch
    pd().CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Normal;
    Load(MainScene::kSceneName);
    Seconds(1);
    ASSERT_TRUE(Shown("Canvas/Contents/Play/Play/Pointer0/Name"));
    EXPECT_EQ(ui->ReadText("Canvas/Contents/Play/Play/Pointer0/Name"), "POLEN");
    EXPECT_EQ(ui->ReadText("Canvas/Contents/Play/Play/Pointer1/Name"), "DEUTSCHLAND");
    EXPECT_EQ(ui->ReadText("Canvas/PlayerHeader/Name"), "Spieler") << "the untouched default name";
    EXPECT_EQ(pd().playerName, "Player") << "what is stored and sent stays as it was";
    // Only the stored default "Player" is shown translated. Any other name has to reach the header
    // unchanged, even in German.
    pd().playerName = "Ola";
    Frames(2);
    EXPECT_EQ(ui->ReadText("Canvas/PlayerHeader/Name"), "Ola") << "a chosen name is nobody's to translate";
    LanguageManager::Instance()->ChangeLanguage(0);
    Frames(1);
    EXPECT_EQ(ui->ReadText("Canvas/Contents/Play/Play/Pointer0/Name"), "POLAND");
}

}  // namespace lakeside::test
