// Pictures of the gear window and the quick bar for the README. Runs only when asked to,
// with a display:
//   LAKESIDE_SCREENSHOT_DIR=docs/screenshots xvfb-run -a -s "-screen 0 1920x1080x24" test_equipment --gtest_filter=GearShots*
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GearHarness.h"
#include "app/desktop/DesktopBackend.h"
#include "equipment/EquipmentUI.h"
#include "equipment/QuickSelectItems.h"
#include "equipment/ShopUI.h"

namespace lakeside::test {
namespace {

// Holds the picture routine and its target folder. outDir is empty until the test fills it from
// the environment, and Shoot joins each file name to it, so it must be set before the first
// picture.
class GearShots : public GearHarness {
protected:
    void Shoot(DesktopBackend& desk, const std::string& name) {
        // Thirty steps of 1/50 s give the screen 0.6 s to settle, so that a picture does not catch
        // it halfway through a change.
        for (int i = 0; i < 30; ++i) desk.StepAndDraw(1.f / 50.f);
        std::string error;
        EXPECT_TRUE(desk.SaveScreenshot((std::filesystem::path(outDir) / name).string(), error)) << error;
    }
    std::string outDir;
};

TEST_F(GearShots, WindowAndQuickBar) {
    const char* dirEnv = std::getenv("LAKESIDE_SCREENSHOT_DIR");
    std::string why;
    // A null pointer is ruled out before its first character is read, and the display is asked
    // about only once a folder is named. The skip also comes before any folder is created.
    if (!dirEnv || !*dirEnv || !DesktopBackend::Available(why)) GTEST_SKIP() << "no screenshot folder or display";
    outDir = dirEnv;
    std::filesystem::create_directories(outDir);
    pd().playerLevel = 6;
    pd().playerSilverCoins = 2480;
    pd().playerGoldCoins = 35;
    for (int id : {2, 3}) pd().AddItem(0, id);
    pd().AddItem(1, 2);
    // The order matters: after the starter bait at index 0 these take indices 1 to 4, so
    // PlayerBaits[3] below is ID 12, a lure shown under category 6.
    for (int id : {1, 3, 12, 14}) pd().AddItem(5, id);
    pd().AddItem(2, 2);
    pd().AddItem(3, 2);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(w);
        DesktopOptions o;
        o.width = w;
        o.height = h;
        o.vsync = false;
        // Each size gets its own backend on the same world; it goes out of scope at the end of the
        // pass, before the next one is made.
        DesktopBackend desk(*world, o);
        ASSERT_TRUE(desk.Init(why)) << why;
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        LoadMenu();
        Shoot(desk, "gear-menu-" + size + ".png");
        InventoryAndShop::Open(InventoryAndShop::Mode::Equipment);
        Step(2);
        if (auto* eq = world->FindObjectOfType<EquipmentUI>()) eq->showActiveSelectedItem(0, 0);
        Shoot(desk, "equipment-" + size + ".png");
        if (auto* eq = world->FindObjectOfType<EquipmentUI>()) {
            eq->changeCategory(6);
            eq->showSelectedItem(6, pd().PlayerBaits[3].uniqueId);
            eq->ToggleDetails();
        }
        Shoot(desk, "equipment-details-" + size + ".png");
        InventoryAndShop::Find()->SelectMode(InventoryAndShop::Mode::Shop);
        Shoot(desk, "shop-" + size + ".png");
        if (auto* shop = world->FindObjectOfType<ShopUI>()) shop->changeCategory(6);
        Shoot(desk, "shop-lures-" + size + ".png");
        InventoryAndShop::Find()->Close();
        MainPlayer* player = EnterLocation();
        ASSERT_NE(player, nullptr);
        StepSeconds(1);
        if (auto* q = world->FindObjectOfType<QuickSelectItems>()) q->SelectItemtype(0);
        Shoot(desk, "quick-bar-" + size + ".png");
    }
}

}  // namespace
}  // namespace lakeside::test
