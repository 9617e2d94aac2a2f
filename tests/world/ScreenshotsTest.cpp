// Pictures of the first screens for the README. Runs only when asked to, with a display:
//   LAKESIDE_SCREENSHOT_DIR=docs/screenshots xvfb-run -s "-screen 0 1920x1080x24" test_world --gtest_filter=Screenshots*
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/desktop/DesktopBackend.h"
#include "gameui/MessageBox.h"
#include "online/protocol/TransferCode.h"
#include "platform/ui/InputField.h"
#include "progression/PlayerHeader.h"
#include "progression/TransferPanel.h"
#include "support/FakeAccountService.h"
#include "world/MapLocationDetails.h"
#include "ScreensHarness.h"

namespace lakeside::test {
namespace {

// Reuses the harness's world but hands the stepping to a real desktop window, which draws what it
// steps. outDir must be set before the first Shoot.
class ScreenshotsTest : public ScreensHarness {
protected:
    void Shoot(DesktopBackend& desk, const std::string& name) {
        // 45 frames of 1/60 second are 0.75 seconds, so panels and boxes have time to finish their
        // animations before the picture is taken.
        for (int i = 0; i < 45; ++i) desk.StepAndDraw(1.f / 60.f);
        std::string error;
        // EXPECT lets the remaining pictures be taken when one cannot be saved.
        EXPECT_TRUE(desk.SaveScreenshot((std::filesystem::path(outDir) / name).string(), error)) << error;
    }
    std::string outDir;
};

TEST_F(ScreenshotsTest, FirstScreens) {
    const char* dirEnv = std::getenv("LAKESIDE_SCREENSHOT_DIR");
    std::string why;
    // An unset or empty folder is ruled out first, so an ordinary run skips without asking for a
    // display.
    if (!dirEnv || !*dirEnv || !DesktopBackend::Available(why)) GTEST_SKIP() << "no screenshot folder or display";
    outDir = dirEnv;
    std::filesystem::create_directories(outDir);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(w);
        // The first round ends with consent given; without this the second size would find the
        // answer stored and not show the question.
        PlayerPrefs::DeleteKey("PrivatePolicy");
        pd().playerName = "Ania";
        pd().playerLevel = 4;
        pd().playerExp = 62;
        pd().playerGoldCoins = 35;
        pd().playerSilverCoins = 2480;
        DesktopOptions o;
        o.width = w;
        o.height = h;
        o.vsync = false;
        // One window per size, closed at the end of the round, while the world carries on from one
        // to the next.
        DesktopBackend desk(*world, o);
        ASSERT_TRUE(desk.Init(why)) << why;
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        // The scene is loaded without the harness's own steps, since Shoot does the stepping.
        world->LoadScene(FirstScene::kSceneName);
        Shoot(desk, "consent-" + size + ".png");
        PlayerPrefs::SetString("PrivatePolicy", "Accept");
        // Start makes the main scene open on the menu and not on the panel of a trip.
        pd().CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Start;
        world->LoadScene(MainScene::kSceneName);
        Shoot(desk, "main-menu-" + size + ".png");
        MainScene::Instance()->ShowContentNotAnim(MainScene::Play);
        gm->BuildQuickNotification(gm->_playerData.icons.goldCoins, "Gold coins +5");
        Shoot(desk, "header-" + size + ".png");
        PlayerHeader::Find()->ShowProfile();
        Shoot(desk, "profile-" + size + ".png");
        {
            FakeAccountService accounts;
            accounts.code = *protocol::TransferCode::Encode("5f0c2a9e71d84b36a0e4c9d1", "9b8f9cb426a0d4cd048a146551528967");
            TransferPanel* transfer = TransferPanel::Open(&Find("Canvas")->transform);
            transfer->codeInput->SetText("7K2M-AB3D-Q9ZZ");
            transfer->SignIn();
            transfer->Copy();
            Shoot(desk, "transfer-" + size + ".png");
            // The panel is removed while the service still exists, and so the next one opens on a
            // canvas without an older copy.
            world->Destroy(Find("Canvas/TransferPanel"));
        }
        {
            // The same panel again, this time with no account service standing in.
            TransferPanel::Open(&Find("Canvas")->transform);
            Shoot(desk, "transfer-offline-" + size + ".png");
            world->Destroy(Find("Canvas/TransferPanel"));
        }
        // The profile has stayed open behind both transfer pictures and has to go before the
        // message is shown.
        world->Destroy(Find("Canvas/ProfilePanel"));
        gm->BuildMessageBoxItemOfOut(3, 1, 0);
        Shoot(desk, "message-" + size + ".png");
        // Only one box is open at a time, so the next message would wait behind this one if it
        // stayed.
        world->Destroy(Find("Canvas/MessageBox"));
        gm->BuildMessage(MessageBox::NoMoreCoinsAddCoins, MapLocationDetails::CoinsNeededText(0, 1494));
        Shoot(desk, "message-coins-" + size + ".png");
    }
}

}  // namespace
}  // namespace lakeside::test
