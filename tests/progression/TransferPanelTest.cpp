/*
 * Drives the transfer panel through the real menu scene, against a fake account service whose
 * fields the tests set and whose recorded calls they read back. The fixture opens the panel by the
 * same route as a player, through the profile card, and signs in by typing and clicking. Most
 * changes made outside the panel are followed by a Step before the screen is read, while results
 * of a click or an edit are sometimes read at once. Whether the panel is online follows from the
 * fake existing at all.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/services/Clipboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "progression/PlayerHeader.h"
#include "progression/PlayerProfile.h"
#include "progression/TransferPanel.h"
#include "support/FakeAccountService.h"
#include "../world/ScreensHarness.h"

namespace lakeside::test {
namespace {

const std::string kPanel = "Canvas/TransferPanel/Card/";
const std::string kCode = "7K2M-AB3D-…";

class TransferPanelTest : public ScreensHarness {
protected:
    void SetUp() override {
        ScreensHarness::SetUp();
        // The clipboard is reached through static calls, so text left by one test could otherwise
        // be seen by the next.
        Clipboard::SetText("");
        pd().playerID = "0123456789abcdef01234567";
    }
    // The menu, the profile card, and the transfer panel opened from it.
    TransferPanel* Open() {
        pd().CurrentLocationInfo.locationType = PlayerData::CCurrentLocation::Normal;
        Load(MainScene::kSceneName);
        world->FindObjectOfType<PlayerHeader>()->ShowProfile();
        Step();
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. Callers check the returned pointer for null instead.
        EXPECT_TRUE(ui->Click("Canvas/ProfilePanel/Card/TransferButton"));
        Step();
        return world->FindObjectOfType<TransferPanel>();
    }
    // A fatal failure here returns only from this helper; the calling test carries on.
    void SignIn(TransferPanel* panel, const std::string& typed) {
        panel->codeInput->SetText(typed);
        ASSERT_TRUE(ui->Click(kPanel + "Online/SignInButton"));
        Step();
    }
    // Built with the fixture, so tests start online. reset() takes the service away and emplace()
    // brings up a fresh one, with no code or calls carried over.
    std::optional<FakeAccountService> accounts{std::in_place};
};

TEST_F(TransferPanelTest, ShowsTheCodeOnceIssuedAndCopiesIt) {
    TransferPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Read("Canvas/ProfilePanel/Card/TransferButton/Label"), LanguageManager::ToUpper(T("TRANSFER_TITLE")));
    EXPECT_TRUE(Shown(kPanel + "Online"));
    EXPECT_FALSE(Shown(kPanel + "Offline"));
    // No secret yet: a line says when the code comes, and there is nothing to copy.
    EXPECT_TRUE(Shown(kPanel + "Online/Pending"));
    EXPECT_EQ(Read(kPanel + "Online/Pending"), T("TRANSFER_CODE_PENDING"));
    EXPECT_FALSE(Shown(kPanel + "Online/Code"));
    EXPECT_FALSE(panel->copyButton->interactable);

    // Set while the panel is already open: it has to notice the code within one Step, without
    // being reopened.
    accounts->code = kCode;
    Step();
    EXPECT_EQ(Read(kPanel + "Online/Code"), kCode);
    EXPECT_FALSE(Shown(kPanel + "Online/Pending"));
    ASSERT_TRUE(ui->Click(kPanel + "Online/CopyButton"));
    EXPECT_EQ(Clipboard::GetText(), kCode);
    EXPECT_TRUE(Shown(kPanel + "Online/Copied"));
    EXPECT_EQ(Read(kPanel + "Online/Copied"), T("TRANSFER_COPIED"));
    // The extra 0.2 s carries the clock clearly past the moment the notice goes.
    StepSeconds(TransferPanel::kCopiedSeconds + 0.2f);
    EXPECT_FALSE(Shown(kPanel + "Online/Copied"));
    EXPECT_TRUE(accounts->signInCalls.empty()) << "showing and copying sign nobody in";

    // Esc closes the panel over the card, not the card.
    PressKey(KeyCode::Escape);
    Step();
    EXPECT_FALSE(Find("Canvas/TransferPanel"));
    EXPECT_TRUE(Find("Canvas/ProfilePanel"));
}

TEST_F(TransferPanelTest, AWrongCodeShowsItsMessageAndChangesNothing) {
    accounts->code = kCode;
    TransferPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    Clipboard::SetText("kept");
    SignIn(panel, "NOT-A-CODE");
    // Comparing the whole list also proves there was just one call, with the text passed on as
    // typed.
    EXPECT_EQ(accounts->signInCalls, std::vector<std::string>{"NOT-A-CODE"});
    EXPECT_EQ(accounts->otherCalls, 0);
    EXPECT_EQ(Read(kPanel + "Online/Result"), T("TRANSFER_CODE_WRONG"));
    EXPECT_EQ(panel->codeInput->text(), "NOT-A-CODE") << "left to be corrected";
    EXPECT_EQ(pd().playerID, "0123456789abcdef01234567");
    EXPECT_EQ(Clipboard::GetText(), "kept");
    EXPECT_EQ(Read(kPanel + "Online/Code"), kCode);

    // Editing the code clears the old verdict; the right code reports the sign-in.
    accounts->rightCode = "GOOD-CODE";
    panel->codeInput->SetText("GOOD");
    // Read with no Step in between, so the edit itself has to clear the message.
    EXPECT_EQ(Read(kPanel + "Online/Result"), "");
    SignIn(panel, "GOOD-CODE");
    // The list still holds the refused attempt, hence back().
    EXPECT_EQ(accounts->signInCalls.back(), "GOOD-CODE");
    EXPECT_EQ(Read(kPanel + "Online/Result"), T("TRANSFER_SIGNING_IN"));
    EXPECT_EQ(panel->codeInput->text(), "");
}

TEST_F(TransferPanelTest, PasteTakesTheClipboardAndFlattensLineBreaks) {
    TransferPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    Clipboard::SetText("7K2M-AB3D\r\nQ9ZZ\n");
    ASSERT_TRUE(ui->Click(kPanel + "Online/PasteButton"));
    // Each break character becomes one space and nothing is trimmed: \r\n gives two, the final \n
    // leaves one at the end.
    EXPECT_EQ(panel->codeInput->text(), "7K2M-AB3D  Q9ZZ ");
}

TEST_F(TransferPanelTest, OfflineSaysSoAndOffersNothing) {
    // Must come before Open(), so that the panel first appears with no service.
    accounts.reset();
    TransferPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Shown(kPanel + "Online"));
    EXPECT_TRUE(Shown(kPanel + "Offline"));
    EXPECT_EQ(Read(kPanel + "Offline/Text"), T("TRANSFER_OFFLINE"));
    // The connection coming up later brings the rest.
    accounts.emplace();
    Step();
    EXPECT_TRUE(Shown(kPanel + "Online"));
    EXPECT_FALSE(Shown(kPanel + "Offline"));
}

}  // namespace
}  // namespace lakeside::test
