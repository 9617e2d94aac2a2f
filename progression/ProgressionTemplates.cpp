/*
 * Registers the builders of the shared windows under the names by which they are looked up, and
 * holds the one small window built here, the ban notice.
 */
#include "progression/ProgressionTemplates.h"

#include "core/GameManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"
#include "progression/EnterNameUI.h"
#include "gameui/ConfirmBox.h"
#include "gameui/EscapeClose.h"
#include "progression/LevelUp.h"
#include "gameui/MessageBox.h"
#include "progression/PlayerHeader.h"
#include "progression/PlayerProfile.h"
#include "progression/QuestInGame.h"
#include "progression/QuestsUI.h"
#include "progression/Spinner.h"
#include "gameui/QuickNotification.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {

// Adds neither a close button nor an Esc handler, unlike the profile card, so the notice offers
// the player no way to dismiss it.
GameObject* BuildBanNotice(World&, Transform* parent) {
    using K = UiKit;
    GameObject* root = K::Backdrop(parent, "BanNotification");
    GameObject* card = K::Panel(&root->transform, "Card", {900, 420});
    K::Rect(&card->transform, "Stripe", {0, 0}, {900, 14}, UiKit::Palette::Danger, Sprite(), UiKit::Anchor::Top);
    K::LocLabel(&card->transform, "Text", "ACCOUNT_BANNED", 34, {0, 10}, {800, 300})->fontStyle =
        Text::FontStyle::Bold;
    return root;
}

}  // namespace

// Passes on the builders' addresses, so no window is created here. A name must match the one used
// for the lookup exactly.
void RegisterProgressionTemplates() {
    Template::Register(Template("MessageBox", &MessageBox::Build));
    Template::Register(Template("ConfirmBox", &ConfirmBox::Build));
    Template::Register(Template("QuickNotification", &QuickNotification::Build));
    Template::Register(Template("BanNotification", &BuildBanNotice));
    Template::Register(Template(Spinner::kTemplate, &Spinner::Build));
    Template::Register(Template("PlayerHeader", &PlayerHeader::Build));
    Template::Register(Template("ProfilePanel", &PlayerProfile::Build));
    Template::Register(Template("ChangeNamePanel", &EnterNameUI::Build));
    Template::Register(Template("LevelUpPanel", &LevelUp::Build));
    // These two classes register themselves. QuestInGame uses the same constant here as in its own
    // lookup, so the two cannot drift apart.
    QuestsUI::RegisterTemplate();
    QuestInGame::RegisterTemplate();
}

}  // namespace lakeside
