/*
 * Fills a prize card from its type and number and animates it when it wins. Build makes the blank
 * card, the wheel sets prizeType and ItemIdOrValue and then calls BuildPrize, and Select starts
 * the swell that Update plays. selectTime_ links those two: negative means idle, and any other
 * value is the time played so far.
 */
#include "progression/SpinnerItem.h"

#include <cmath>

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
template <class List>
const typename List::value_type* At(const List& list, int id) {
    // An id outside the list gives null instead of a read past its end.
    return id >= 0 && static_cast<size_t>(id) < list.size() ? &list[static_cast<size_t>(id)] : nullptr;
}
}  // namespace

void SpinnerItem::BuildPrize() {
    GameManager* gm = GameManager::Instance();
    // These start empty, so an unknown type or gear id leaves a blank card and not the picture of
    // an earlier prize.
    Sprite image;
    std::string name, value;
    auto gear = [&](const auto* item) {
        if (!item) return;
        image = item->image;
        name = item->name;
    };
    if (gm) {
        // ItemIdOrValue is a list index for gear and licences, a number of days for boosts and an
        // amount for coins.
        switch (prizeType) {
            case Rods: gear(At(gm->gameRods, ItemIdOrValue)); break;
            case Reels: gear(At(gm->gameReels, ItemIdOrValue)); break;
            case Lines: gear(At(gm->gameLines, ItemIdOrValue)); break;
            case Hooks: gear(At(gm->gameHooks, ItemIdOrValue)); break;
            case Floats: gear(At(gm->gameFloats, ItemIdOrValue)); break;
            case Baits:
                if (const GameBaits* b = At(gm->gameBaits, ItemIdOrValue)) {
                    image = b->image;
                    name = b->isNaturalBait ? GameManager::GetText(b->name_language_key) : b->name;
                }
                break;
            case Licence:
                image = LicenceSprite;
                if (const GameQuests* q = At(gm->gameQuests, ItemIdOrValue)) name = LanguageManager::ToUpper(q->country);
                value = GameManager::GetText("LICENSE");
                break;
            case BoostXP:
            case BoostCOINS:
                image = prizeType == BoostXP ? BoostXPSprite : BoostCOINSSprite;
                name = "+" + std::to_string(ItemIdOrValue) + " " + GameManager::GetText("DAYS");
                value = GameManager::GetText(prizeType == BoostXP ? "XP_BOOST" : "COINS_BOOST");
                break;
            case SilverCoins:
            case GoldCoins:
                image = prizeType == SilverCoins ? SilverCoinsSprite : GoldCoinsSprite;
                value = std::to_string(ItemIdOrValue);
                break;
            default: break;
        }
    }
    if (ItemImage) ItemImage->sprite = image;
    if (nameItem) nameItem->text = name;
    if (valueItem) {
        valueItem->text = value;
        bool coins = prizeType == SilverCoins || prizeType == GoldCoins;
        valueItem->color = prizeType == GoldCoins ? UiKit::Palette::Gold : coins ? UiKit::Palette::Silver : UiKit::Palette::TextDim;
        valueItem->fontSize = coins ? 40 : 26;
    }
}

void SpinnerItem::Select() {
    selected_ = true;
    selectTime_ = 0;
    if (frameImage) frameImage->color = UiKit::Palette::Accent;
}

void SpinnerItem::Update() {
    if (selectTime_ < 0) return;
    selectTime_ += Time::deltaTime();
    float t = std::min(selectTime_ / kSelectSeconds, 1.f);
    // One half of a sine wave: after 0.3 of the 0.6 seconds t is 0.5 and the scale peaks at 1.14,
    // and at t = 1 it is back at 1. Without the cap on t a long frame would carry the sine below
    // zero and leave the card shrunken.
    float s = 1 + 0.14f * std::sin(t * 3.14159265f);
    if (auto* rt = RectTransform::Of(gameObject)) rt->transform->localScale = Vector3(s, s, 1);
    if (t >= 1) selectTime_ = -1;
}

SpinnerItem* SpinnerItem::Build(Transform* parent, float x) {
    using K = UiKit;
    using P = UiKit::Palette;
    // The box is 340 wide in a slot of 358, which leaves a gap of 18 between cards.
    GameObject* card = K::Box(parent, "Card", {x, 0}, {340, 300});
    auto* item = card->AddComponent<SpinnerItem>();
    Transform* t = &card->transform;
    item->frameImage = K::Rect(t, "Frame", {0, 0}, {340, 300}, P::CardLight);
    // Drawn over the frame and 16 smaller each way, so 8 of the frame stay visible along each
    // edge; this is the part that Select lights.
    K::Rect(t, "Face", {0, 0}, {324, 284}, P::Row);
    item->ItemImage = K::Icon(t, "Image", Sprite(), {0, 30}, {180, 150});
    item->nameItem = K::Label(t, "Name", "", 26, {0, 64}, {310, 40}, TextAnchor::MiddleCenter, P::TextMain,
                              UiKit::Anchor::Bottom);
    item->nameItem->fontStyle = Text::FontStyle::Bold;
    item->valueItem = K::Label(t, "Value", "", 26, {0, 18}, {310, 48}, TextAnchor::MiddleCenter, P::TextDim,
                               UiKit::Anchor::Bottom);
    item->valueItem->fontStyle = Text::FontStyle::Bold;
    return item;
}

}  // namespace lakeside
