/*
 * Runs small on-screen pieces frame by frame in the harness world and checks what the player would
 * see: counting numbers, message boxes, short notifications and fades. The fixture either builds a
 * bare number object or loads the main scene and asks gm to open a box. Results are read back from
 * component fields or from canvas paths, so renaming an object in the scene breaks these tests.
 * Where a piece acts over time, steps run between the request and the check.
 */
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "gameui/FadeUpDown.h"
#include "gameui/Fading.h"
#include "gameui/FloatingValue.h"
#include "gameui/MessageBox.h"
#include "gameui/QuickNotification.h"
#include "../world/ScreensHarness.h"

namespace lakeside::test {
namespace {

class DisplayPiecesTest : public ScreensHarness {
protected:
    // The text is filled in before the Step because the count takes its starting value from it;
    // set later, it would come too late for that first read.
    FloatingValue* MakeNumber(const std::string& shown) {
        GameObject* g = world->CreateObject("Number");
        g->AddComponent<Text>()->text = shown;
        auto* f = g->AddComponent<FloatingValue>();
        Step();  // Start reads the shown text
        return f;
    }
    std::string Number(FloatingValue* f) { return f->GetComponent<Text>()->text; }
    // Steps until the count settles; returns the shown values on the way.
    std::vector<int> Count(FloatingValue* f, int maxSteps = 5000) {
        // The settled check comes before each step, so a number that is already at rest gives an
        // empty list. Both conditions are needed: isReady alone could be true while tempValue
        // still holds an addition to count. maxSteps ends the loop if the count never settles.
        std::vector<int> seen;
        for (int i = 0; i < maxSteps && !(f->isReady && f->tempValue == 0); ++i) {
            Step();
            seen.push_back(std::stoi(Number(f)));
        }
        return seen;
    }
    // The type picks the gm call: category matters only for the two item types, and the ids only
    // for ItemOutOfAmount. The scene is loaded again on each call, so a pointer from an earlier
    // call must not be used afterwards. Returns null when no box came up.
    MessageBox* Open(int type, const std::string& text, int category, int oldId = 0, int newId = 0) {
        Load(MainScene::kSceneName);
        if (type == MessageBox::ItemDamaged) gm->ShowMessageBoxItemDamage(category, text);
        else if (type == MessageBox::ItemOutOfAmount) gm->ShowMessageBoxItemOfOut(category, oldId, newId);
        else gm->ShowMessageBox(type, text);
        Step();
        return world->FindObjectOfType<MessageBox>();
    }
};

TEST_F(DisplayPiecesTest, FloatingValueCountsAdditionsMadeDuringACountAfterIt) {
    FloatingValue* f = MakeNumber("0");
    f->speed = 20;
    f->AddValue(50);
    Step(3);
    ASSERT_FALSE(f->isReady);
    int midway = std::stoi(Number(f));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 50);
    // The running count keeps its target of 50 and the new 50 waits in tempValue, so the number
    // goes 0 to 50 and then 50 to 100.
    f->AddValue(50);
    EXPECT_EQ(f->tempValue, 50) << "kept for after the running count";
    EXPECT_FLOAT_EQ(f->dstValue, 50);
    std::vector<int> seen = Count(f);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    // If the two additions were merged into one target of 100, the count could step over 50 and
    // this search would fail.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 50), seen.end()) << "the first count lands on 50 first";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(DisplayPiecesTest, FloatingValueJumpsOrCountsOnSetValue) {
    FloatingValue* f = MakeNumber("120");
    EXPECT_FLOAT_EQ(f->currentValue, 120);
    // With false the text changes inside the call, before any step has run.
    f->SetValue(200, false);
    EXPECT_EQ(Number(f), "200");
    EXPECT_EQ(Count(f).back(), 200);

    f->SetValue(80, true);
    f->speed = 30;
    Step();
    // After one step the number lies strictly between 80 and 200, which rules out both a jump to
    // the target and a restart from 0.
    int first = std::stoi(Number(f));
    EXPECT_LT(first, 200);
    EXPECT_GT(first, 80) << "counts down from the shown value";
    EXPECT_EQ(Count(f).back(), 80);

    // Text that is not a number counts as 0 instead of failing.
    FloatingValue* junk = MakeNumber("n/a");
    EXPECT_FLOAT_EQ(junk->currentValue, 0);
}

TEST_F(DisplayPiecesTest, ItemDamagedShowsHeadlineAndIconByCategory) {
    struct Case {
        int category;
        const char* key;
        const char* icon;
    };
    // Categories 0, 2 and 6 have a headline and a picture. For 5 and 9 the headline stays empty
    // and the icon hidden, while the text passed in is still shown.
    const Case cases[] = {{0, "ROD_DESTROYED", "icon/rod"},   {2, "LINE_BROKEN", "icon/line"},
                          {6, "BAIT_DESTROYED", "icon/lure"}, {5, nullptr, nullptr},
                          {9, nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        MessageBox* mb = Open(MessageBox::ItemDamaged, "Worn out after the fight", c.category);
        ASSERT_NE(mb, nullptr);
        EXPECT_EQ(mb->messageSize, MessageBox::Medium);
        const std::string base = "Canvas/MessageBox/Window/Contents/ItemDamaged/";
        // The base path ends in a slash so child names can be appended; the panel itself is looked
        // up without it.
        EXPECT_TRUE(Shown(base.substr(0, base.size() - 1)));
        EXPECT_FALSE(Shown("Canvas/MessageBox/Window/Contents/ItemOutOfAmount"));
        EXPECT_EQ(Read(base + "OptionText"), "Worn out after the fight");
        EXPECT_EQ(Read(base + "Headline"), c.key ? T(c.key) : "");
        EXPECT_EQ(Shown(base + "Icon"), c.icon != nullptr);
        if (c.icon) EXPECT_EQ(mb->itemDamageIcon->sprite.name, c.icon);
    }
}

TEST_F(DisplayPiecesTest, ItemOutShowsBothItemsAndWhatReplacesIt) {
    // Category 3 with old id 4 and new id 0: the first image is the item that ran out, the second
    // its replacement, and the option text names the replacement.
    MessageBox* mb = Open(MessageBox::ItemOutOfAmount, "", 3, 4, 0);
    ASSERT_NE(mb, nullptr);
    const std::string base = "Canvas/MessageBox/Window/Contents/ItemOutOfAmount/";
    EXPECT_EQ(Read(base + "Headline"), T("HOOK_OUT"));
    EXPECT_EQ(mb->itemOutImages[0]->sprite.name, "hook/4");
    EXPECT_EQ(mb->itemOutImages[1]->sprite.name, "hook/0");
    EXPECT_EQ(Read(base + "OptionText"), T("HOOK_CHANGE_TO") + " Hook 0");

    // A natural bait is named in the player's language; an unknown id shows no picture.
    mb = Open(MessageBox::ItemOutOfAmount, "", 5, 7, 0);
    EXPECT_EQ(Read(base + "OptionText"), T("BAIT_CHANGE_TO") + " " + T("BAIT_WORM"));
    EXPECT_FALSE(mb->itemOutImages[0]->sprite);
    EXPECT_EQ(mb->itemOutImages[1]->sprite.name, "bait/0");

    // Categories without an item-out text show nothing more.
    Open(MessageBox::ItemOutOfAmount, "", 0, 1, 0);
    EXPECT_EQ(Read(base + "Headline"), "");
    EXPECT_EQ(Read(base + "OptionText"), "");
    EXPECT_FALSE(Shown(base + "OldItemImage"));
}

TEST_F(DisplayPiecesTest, MessageBoxOpensToItsSizeAndShrinksAwayAfterClose) {
    MessageBox* small = Open(MessageBox::NoMoreCoins, "", 0);
    ASSERT_NE(small, nullptr);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(small->currentWindowSizeValue, 0.3f);
    EXPECT_FLOAT_EQ(small->window->sizeDelta.y, MessageBox::WindowHeightAt(0.3f));
    ASSERT_TRUE(ui->Click("Canvas/MessageBox/Window/Contents/NoMoreCoins/OkButton"));
    // The two waits bracket the closing animation: the box is still there 0.1 s after the click
    // and gone by 0.3 s.
    StepSeconds(0.1f);
    EXPECT_NE(world->FindObjectOfType<MessageBox>(), nullptr) << "still shrinking";
    StepSeconds(0.2f);
    EXPECT_EQ(world->FindObjectOfType<MessageBox>(), nullptr);
    EXPECT_FALSE(Find("Canvas/MessageBox"));

    // No canvas: nothing opens.
    world->Destroy(Find("Canvas"));
    Step();
    gm->ShowMessageBox(0, "");
    Step();
    EXPECT_EQ(world->FindObjectOfType<MessageBox>(), nullptr);
}

TEST_F(DisplayPiecesTest, QuickNotificationsShowOneAtATimeInOrder) {
    Load(MainScene::kSceneName);
    gm->BuildQuickNotification(gm->_playerData.icons.goldCoins, "first");
    gm->BuildQuickNotification(gm->_playerData.icons.silverCoins, "second");
    Step();
    // Searches the world again on each call, because the first notification is destroyed and a
    // pointer kept from it would dangle.
    auto toasts = [&] { return world->FindObjectsOfType<QuickNotification>(); };
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(Read("Canvas/QuickNotification/Text"), "first");
    EXPECT_EQ(toasts()[0]->iconView->sprite, gm->_playerData.icons.goldCoins);
    StepSeconds(2.0f);
    ASSERT_EQ(toasts().size(), 1u) << "the second waits for the first";
    StepSeconds(0.6f);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(Read("Canvas/QuickNotification/Text"), "second");
    // The steps add up to about 5.2 s for two notifications. Each is therefore gone within roughly
    // 2.6 s, and the flag that holds back the next one is cleared with the last.
    StepSeconds(2.6f);
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(gm->isShowQuickNotification);
}

TEST_F(DisplayPiecesTest, FadesRunOnRealTimeAndTheFlashRemovesItself) {
    GameObject* panel = world->CreateObject("Panel");
    auto* img = panel->AddComponent<Image>();
    // The label is a child of the panel and has no Fading of its own, so its alpha shows that the
    // fade reaches down to children.
    GameObject* child = world->CreateObject("Label", &panel->transform);
    auto* text = child->AddComponent<Text>();
    auto* fade = panel->AddComponent<Fading>();
    fade->time_fade = 0.5f;
    Step();
    EXPECT_LT(img->color.a, 0.1f);
    Time::SetTimeScale(0);  // a paused game still fades
    StepSeconds(0.6f);
    // The time scale is static and outlives this test's world, so it has to be put back before
    // anything else runs on scaled time.
    Time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(img->color.a, 1);
    EXPECT_FLOAT_EQ(text->color.a, 1);

    GameObject* flash = world->CreateObject("Flash");
    auto* fimg = flash->AddComponent<Image>();
    flash->AddComponent<FadeUpDown>();
    StepSeconds(0.22f);
    EXPECT_FLOAT_EQ(fimg->color.a, 1);
    StepSeconds(1.0f);
    EXPECT_FALSE(flash->GetComponent<FadeUpDown>()->isDown && fimg->color.a < 0.5f);
    StepSeconds(2.7f);
    // About 3.9 s have passed in all. The object is looked up by name because the flash pointer is
    // no longer valid once it has removed itself.
    EXPECT_EQ(world->Find("Flash"), nullptr);
}

}  // namespace
}  // namespace lakeside::test
