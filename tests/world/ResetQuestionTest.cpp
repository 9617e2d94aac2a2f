#include "ScreensHarness.h"

using namespace lakeside;
using namespace lakeside::test;

namespace {
class ResetQuestion : public ScreensHarness {
protected:
    void SetUp() override {
        ScreensHarness::SetUp();
        Load(MainScene::kSceneName);
        pd().playerSilverCoins = 900;
    }
};
}  // namespace

// F12 sits next to F11 and F2: it asks first, and only a yes starts a new profile.
TEST_F(ResetQuestion, OnlyAYesThrowsTheProfileAway) {
    struct Case {
        const char* name;
        const char* answer;  // a button under the box, or nullptr for Esc
        int coinsAfter;
    };
    for (const Case& c : {Case{"no", "NoButton", 900}, Case{"escape", nullptr, 900}, Case{"yes", "YesButton", 0}}) {
        SCOPED_TRACE(c.name);
        PressKey(KeyCode::F12);
        ASSERT_TRUE(Shown("Canvas/ConfirmBox"));
        EXPECT_EQ(Read("Canvas/ConfirmBox/Card/Question"), T("RESET_PROFILE_QUESTION"));
        EXPECT_EQ(pd().playerSilverCoins, 900);  // nothing happens on the key alone
        PressKey(KeyCode::F12);                  // a second press does not stack a second box
        if (c.answer) ASSERT_TRUE(ui->Click(std::string("Canvas/ConfirmBox/Card/") + c.answer));
        else PressKey(KeyCode::Escape);
        Step(3);
        EXPECT_FALSE(Find("Canvas/ConfirmBox"));
        EXPECT_EQ(pd().playerSilverCoins, c.coinsAfter);
    }
}
