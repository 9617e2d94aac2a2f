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
#include "gameui/QuickNotification.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {

GameObject* BuildBanNotice(World&, Transform* parent) {
    using K = UiKit;
    GameObject* root = K::Backdrop(parent, "BanNotification");
    GameObject* card = K::Panel(&root->transform, "Card", {900, 420});
    K::Rect(&card->transform, "Stripe", {0, 0}, {900, 14}, UiKit::Palette::Danger, Sprite(), UiKit::Anchor::Top);
    K::LocLabel(&card->transform, "Text", "ACCOUNT_BANNED", 34, {0, 10}, {800, 300})->fontStyle =
        Text::FontStyle::Bold;
    return root;
}

// Stands in for the prize wheel until its screen exists.
GameObject* BuildSpinnerPlaceholder(World&, Transform* parent) {
    using K = UiKit;
    GameObject* root = K::Backdrop(parent, "SpinnerWindow");
    GameObject* card = K::Panel(&root->transform, "Card", {900, 560}, "PRIZE_WHEEL");
    UiKit::Animate(card, 0.3f);
    auto close = [root] {
        if (GameManager* gm = GameManager::Instance()) gm->currentSpinner = nullptr;
        root->world().Destroy(root);
    };
    root->AddComponent<EscapeClose>(close);
    K::CloseButton(&card->transform, close);
    K::Rect(&card->transform, "Wheel", {0, 10}, {260, 260}, UiKit::Palette::Accent, Sprite("ui/circle"));
    K::LocLabel(&card->transform, "Text", "COMING_SOON", 30, {0, 50}, {800, 60}, TextAnchor::MiddleCenter, false,
                UiKit::Palette::TextDim, UiKit::Anchor::Bottom);
    return root;
}

}  // namespace

void RegisterProgressionTemplates() {
    Template::Register(Template("MessageBox", &MessageBox::Build));
    Template::Register(Template("ConfirmBox", &ConfirmBox::Build));
    Template::Register(Template("QuickNotification", &QuickNotification::Build));
    Template::Register(Template("BanNotification", &BuildBanNotice));
    Template::Register(Template("SpinnerWindow", &BuildSpinnerPlaceholder));
    Template::Register(Template("PlayerHeader", &PlayerHeader::Build));
    Template::Register(Template("ProfilePanel", &PlayerProfile::Build));
    Template::Register(Template("ChangeNamePanel", &EnterNameUI::Build));
    Template::Register(Template("LevelUpPanel", &LevelUp::Build));
    QuestsUI::RegisterTemplate();
    QuestInGame::RegisterTemplate();
}

}  // namespace lakeside
