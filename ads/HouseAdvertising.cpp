/*
 * Serves adverts from the game's own texts and pictures, building each card on the current world's
 * canvas. Load only raises a flag for its kind; CanShow asks for that flag, a canvas and no card
 * on screen, and Show spends the flag. Show takes the card's kind and content from turn_, then
 * hands the caller's callbacks to a HouseAdvertCard, which runs the countdown and the closing.
 * card_ refers to the card's root and blocks a second card while it exists.
 */
#include "ads/HouseAdvertising.h"

#include <vector>

#include "ads/Baner.h"
#include "ads/HouseAdvertCard.h"
#include "core/GameManager.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
using K = UiKit;
using A = UiKit::Anchor;
using P = UiKit::Palette;

const char* const kTips[] = {"AD_TIP_1", "AD_TIP_2", "AD_TIP_3", "AD_TIP_4", "AD_TIP_5"};
const char* const kFeatures[] = {"AD_FEATURE_1", "AD_FEATURE_2", "AD_FEATURE_3", "AD_FEATURE_4"};

// The content of one card without its layout. An empty title makes Show leave the title out and
// raise the body from 210 to 130.
struct CardText {
    std::string heading, title, body;
    Sprite picture;
};

CardText Compose(HouseAdvertising::CardKind kind, int turn) {
    CardText c;
    GameManager* gm = GameManager::Instance();
    // A kind comes up once in four turns, so turn / 4 counts its own appearances. Turn 9 is a map
    // card (9 % 4 = 1) with 9 / 4 = 2, the third place when there are three or more; the remainder
    // by n wraps round a shorter list.
    const auto pick = [turn](size_t n) { return static_cast<size_t>(turn / static_cast<int>(HouseAdvertising::CardKind::Count)) % n; };
    switch (kind) {
        case HouseAdvertising::CardKind::Map:
            // With no places loaded the switch is left and a tip fills the card; the species case
            // does the same.
            if (gm && !gm->locationsData.empty()) {
                const LocationsData& place = gm->locationsData[pick(gm->locationsData.size())];
                c.heading = GameManager::GetText("AD_HEADING_MAP");
                c.title = place.name;
                c.body = GameManager::GetText(place.desc_language_key);
                c.picture = place.locationMapPanelImage;
                return c;
            }
            break;
        case HouseAdvertising::CardKind::Species:
            if (gm && !gm->gameFish.empty()) {
                const GameFish& fish = gm->gameFish[pick(gm->gameFish.size())];
                c.heading = GameManager::GetText("AD_HEADING_SPECIES");
                // A fish without a language key is shown under its plain name.
                c.title = fish.name_language_key.empty() ? fish.name : GameManager::GetText(fish.name_language_key);
                std::string body = GameManager::GetText("AD_SPECIES_BODY");
                if (auto at = body.find("{0}"); at != std::string::npos) body.replace(at, 3, gm->ConvertWeight(fish.maxGameWeight));
                c.body = body;
                c.picture = fish.image;
                return c;
            }
            break;
        case HouseAdvertising::CardKind::Feature:
            c.heading = GameManager::GetText("AD_HEADING_FEATURE");
            c.body = GameManager::GetText(kFeatures[pick(std::size(kFeatures))]);
            c.picture = Sprite("ui/circle");
            return c;
        default: break;
    }
    c.heading = GameManager::GetText("AD_HEADING_TIP");
    c.body = GameManager::GetText(kTips[pick(std::size(kTips))]);
    c.picture = Sprite("ui/circle");
    return c;
}
}  // namespace

// done runs before Initialize returns, so AdsManager's first loads happen inside its Start.
void HouseAdvertising::Initialize(std::function<void()> done) {
    if (done) done();
}

void HouseAdvertising::Load(Kind kind, const std::string&, const std::string&, std::function<void(const std::string&)> done) {
    (kind == Kind::Interstitial ? interstitialLoaded_ : rewardedLoaded_) = true;
    // The empty string means success to the caller. With nothing to fetch, the load cannot fail.
    if (done) done("");
}

bool HouseAdvertising::CanShow(Kind kind) const {
    if (card_) return false;  // one card at a time
    World* w = World::Current();
    if (!w || !w->Find("Canvas")) return false;
    return kind == Kind::Interstitial ? interstitialLoaded_ : rewardedLoaded_;
}

// Drops the loaded flag only; a card already on screen stays there.
void HouseAdvertising::Destroy(Kind kind) { (kind == Kind::Interstitial ? interstitialLoaded_ : rewardedLoaded_) = false; }

void HouseAdvertising::Show(Kind kind, ShowCallbacks callbacks) {
    World* w = World::Current();
    GameObject* canvas = w ? w->Find("Canvas") : nullptr;
    // The canvas may have gone since CanShow was asked. A refusal comes before the flag and turn_
    // change, so the card is not used up.
    if (!canvas || card_) {
        if (callbacks.failedToShow) callbacks.failedToShow(card_ ? "an advert is already shown" : "no screen");
        return;
    }
    Destroy(kind);  // shown once, like a network's advert
    const CardKind cardKind = nextCard();
    // Indexed by the number of the CardKind, so the names must keep the order of that enum.
    static const char* const kCardNames[] = {"tip", "map", "species", "feature"};
    Log::Info("advert: house {} card ({})", kind == Kind::Rewarded ? "video" : "interstitial",
              kCardNames[static_cast<int>(cardKind)]);
    // Kind and content must come from the same turn_, so it is raised only after Compose.
    const CardText text = Compose(cardKind, turn_);
    ++turn_;

    GameObject* root = K::Fill(&canvas->transform, "HouseAdvert");
    root->transform.SetAsLastSibling();
    K::Backdrop(&root->transform);
    GameObject* card = K::Panel(&root->transform, "Card", {1160, 660});
    Transform* c = &card->transform;
    K::Rect(c, "Band", {0, 0}, {1160, 84}, P::CardLight, Sprite("ui/panel"), A::Top);
    K::Label(c, "Heading", text.heading, 30, {0, 0}, {900, 84}, TextAnchor::MiddleCenter, P::Accent, A::Top)->fontStyle =
        Text::FontStyle::Bold;
    Image* picture = K::Icon(c, "Picture", text.picture, {70, 130}, {300, 300}, A::TopLeft);
    // Tips and features have no picture of their own: a lake-blue disc with a mark.
    if (cardKind == CardKind::Tip || cardKind == CardKind::Feature) {
        picture->color = P::Secondary;
        K::Label(&picture->gameObject->transform, "Mark", cardKind == CardKind::Tip ? "?" : "!", 150, {0, 0}, {300, 300},
                 TextAnchor::MiddleCenter, P::Accent)
            ->fontStyle = Text::FontStyle::Bold;
    }
    if (!text.title.empty())
        K::Label(c, "Title", text.title, 44, {420, 130}, {680, 70}, TextAnchor::MiddleLeft, P::TextMain, A::TopLeft)->fontStyle =
            Text::FontStyle::Bold;
    K::Label(c, "Body", text.body, 30, {420, text.title.empty() ? 130.f : 210.f}, {680, 250}, TextAnchor::UpperLeft,
             P::TextMain, A::TopLeft);
    K::LocLabel(c, "HouseNote", "AD_HOUSE_NOTE", 22, {0, 146}, {1060, 36}, TextAnchor::MiddleCenter, false, P::TextDim,
                A::Bottom);

    auto* view = root->AddComponent<HouseAdvertCard>();
    view->onClosed = callbacks.closed;
    // An interstitial leaves rewardSeconds at 0, which makes the card's Update return at once.
    if (kind == Kind::Rewarded) {
        view->rewardSeconds = kRewardSeconds;
        view->onReward = callbacks.rewardEarned;
        view->countdownBar = K::Bar(c, "Countdown", {0, 124}, {1000, 14}, P::Gold, A::Bottom);
        view->countdownText = K::Label(c, "CountdownText", "", 30, {60, 36}, {560, 72}, TextAnchor::MiddleLeft,
                                       P::TextMain, A::BottomLeft);
        // Fills the label now; it would otherwise stay empty until the card's first Update.
        view->ShowCountdown();
    }
    if (cardKind == CardKind::Feature && kind == Kind::Interstitial)
        K::MakeButton(c, "MoreButton", "AD_MORE", {-190, 36}, {320, 72}, [] { Baner::OpenSite(); },
                      UiKit::ButtonStyle::Secondary, A::Bottom);
    // The button and Esc call the same Close, whose closed_ flag lets onClosed run only once.
    K::MakeButton(c, "CloseAdvert", "CLOSE", {50, 36}, {300, 72}, [view] { view->Close(); }, UiKit::ButtonStyle::Primary,
                  A::BottomRight);
    root->AddComponent<EscapeClose>([view] { view->Close(); });
    card_ = root;
}

}  // namespace lakeside
