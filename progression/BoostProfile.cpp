/*
 * Shows how long the XP and coin boosts still run. Build creates the rows and hands the two value
 * labels to the component; refreshBoosts fills them on Start and OnEnable. Nothing updates them in
 * between, so a panel left open keeps its text until the next refresh.
 */
#include "progression/BoostProfile.h"

#include <string>

#include "core/GameManager.h"
#include "core/IOnlineReporter.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"
#include "gameui/UiKit.h"

namespace lakeside {

std::string BoostProfile::Remaining(int end, int now) {
    const std::string days = GameManager::GetText("DAYS");
    if (now >= end) return "0 " + days;
    long left = static_cast<long>(end) - now;
    // Whole days, rounded down: 200000 seconds left show as 2.
    if (left >= 86400) return std::to_string(left / 86400) + " " + days;
    return ">1  " + days;
}

void BoostProfile::Start() { refreshBoosts(); }
void BoostProfile::OnEnable() { refreshBoosts(); }

void BoostProfile::refreshBoosts() {
    GameManager* gm = GameManager::Instance();
    IOnlineReporter* online = IOnlineReporter::Current();
    auto show = [&](Text* t, int end) {
        // Build assigns the labels after adding the component, so a refresh that runs before then
        // finds none.
        if (!t) return;
        // A boost counts only while the player is logged in; otherwise it shows 0 days in the
        // inactive colour, even if its end lies ahead. gm is tested first because the time is read
        // through it.
        bool active = gm && online && online->IsLogged() && gm->_playerData.currentTimeUnix < end;
        t->text = active ? Remaining(end, gm->_playerData.currentTimeUnix) : "0 " + GameManager::GetText("DAYS");
        t->color = active ? yesBoostColor : noBoostColor;
    };
    show(XPBoostText, gm ? gm->_playerData.boostXP : 0);
    show(COINSBoostText, gm ? gm->_playerData.boostCoins : 0);
}

GameObject* BoostProfile::Build(Transform* parent, Vector2 pos) {
    using K = UiKit;
    GameObject* root = K::Box(parent, "Boosts", pos, {420, 130});
    auto* b = root->AddComponent<BoostProfile>();
    Transform* t = &root->transform;
    // Builds one row and returns its value label, which stays empty until a refresh. The glyph
    // shares the icon's position and size and is added after it.
    auto line = [&](const char* name, const char* glyph, Color tint, const char* key, float y) {
        K::Rect(t, std::string(name) + "Icon", {0, y}, {54, 54}, tint, Sprite("ui/circle"), UiKit::Anchor::Left);
        K::Label(t, std::string(name) + "Glyph", glyph, 22, {0, y}, {54, 54}, TextAnchor::MiddleCenter,
                 UiKit::Palette::TextDark, UiKit::Anchor::Left)
            ->fontStyle = Text::FontStyle::Bold;
        K::LocLabel(t, std::string(name) + "Label", key, 26, {66, y}, {200, 54}, TextAnchor::MiddleLeft, false,
                    UiKit::Palette::TextMain, UiKit::Anchor::Left);
        return K::Label(t, std::string(name) + "Text", "", 28, {0, y}, {150, 54}, TextAnchor::MiddleRight,
                        UiKit::Palette::TextDim, UiKit::Anchor::Right);
    };
    b->XPBoostText = line("XP", "XP", UiKit::Palette::Good, "XP_BOOST", 32);
    b->COINSBoostText = line("Coins", "$", UiKit::Palette::Gold, "COINS_BOOST", -32);
    for (Text* x : {b->XPBoostText, b->COINSBoostText}) x->fontStyle = Text::FontStyle::Bold;
    return root;
}

}  // namespace lakeside
