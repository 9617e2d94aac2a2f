/*
 * Runs one spin of the prize strip, from filling the cards to closing the window. Build lays out
 * the objects, Start draws prizes onto the cards, and StartSpin hands a speed to the strip. Each
 * FixedUpdate then moves, slows and places the strip and looks up the card under the pointer; once
 * that card has settled, GetPrize grants its prize and opens closing after a delay. isStartSpinn,
 * isEndSpinn and closable_ are raised along the way and not lowered here, so one window gives one
 * spin.
 */
#include "progression/Spinner.h"

#include "core/GameManager.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/PrizeFlight.h"
#include "progression/PrizePool.h"
#include "progression/SpinnerDrag.h"
#include "progression/SpinnerItem.h"

namespace lakeside {

namespace {
using R = SpinnerRules::Settle;
constexpr float kHalfCentre = SpinnerRules::kHalfWidth / 2;
// Where the header's pieces stand on the 1920×1080 canvas, for the prize's flight.
constexpr Vector2 kGoldPurse{260, 480}, kSilverPurse{560, 480}, kProfile{-888, 480};
constexpr Vector2 kStripAt{0, 20};
}  // namespace

SpinnerItem* Spinner::Card(int half, int index) const {
    if (half < 0 || half > 1 || index < 0 || static_cast<size_t>(index) >= cards_[half].size()) return nullptr;
    return cards_[half][static_cast<size_t>(index)];
}

void Spinner::Start() {
    if (prizesList.empty()) prizesList = PrizePool::Current();
    Fill();
    Place();
    if (prizesList.empty()) {
        // Nothing to win: no spin, but the window must still close.
        if (SpinnButton) SpinnButton->gameObject->SetActive(false);
        ShowEndOptions();
    }
}

void Spinner::Fill() {
    // Each half draws its ten cards from its own part of the pool.
    const int pool = static_cast<int>(prizesList.size());
    GameManager* gm = GameManager::Instance();
    // The drawn index assumes a full pool, so a shorter list wraps it: with 10 prizes, 37 becomes
    // 7. An empty list gives -1, which leaves the card blank.
    auto draw = [&](int h) {
        int r = SpinnerRules::DrawPrizeIndex(h);
        return r >= pool ? (pool > 0 ? r % pool : -1) : r;
    };
    for (int h = 0; h < 2; ++h)
        for (SpinnerItem* card : cards_[h]) {
            // At most eight redraws follow, so a list of nothing but held licences cannot hang the
            // window; the last draw then stands.
            int r = draw(h);
            // A licence the player already holds would win nothing: draw that card again.
            for (int again = 0; again < 8 && r >= 0 && gm &&
                                !SpinnerRules::Worth(gm->_playerData, prizesList[static_cast<size_t>(r)]);
                 ++again)
                r = draw(h);
            if (r < 0) continue;
            card->prizeType = static_cast<SpinnerItem::PrizeType>(prizesList[static_cast<size_t>(r)].prizeType);
            card->ItemIdOrValue = prizesList[static_cast<size_t>(r)].ItemIdOrValue;
            card->BuildPrize();
        }
}

void Spinner::Place() {
    // Turns a half's strip position, its right edge, into the bar's centre with the pointer at x
    // 0. At rest half1 is 3580, so its bar stands at 3580 - 1790 - 1969 = -179, and card 5, at
    // +179 within the bar, is under the pointer.
    if (itemsBar1) RectTransform::Of(itemsBar1)->anchoredPosition.x = strip.half1 - kHalfCentre - kPointer;
    if (itemsBar2) RectTransform::Of(itemsBar2)->anchoredPosition.x = strip.half2 - kHalfCentre - kPointer;
}

bool Spinner::StartSpin(float speed) {
    // Flick, button and keys all end up here, so this test is what keeps a second start from
    // changing the speed of a running or finished wheel.
    if (isStartSpinn || isEndSpinn || prizesList.empty()) return false;
    isStartSpinn = true;
    strip.newSpeed = speed;
    if (SpinnButton) SpinnButton->gameObject->SetActive(false);
    if (hintText) hintText->SetActive(false);
    return true;
}

void Spinner::FixedUpdate() {
    if (!isStartSpinn || isEndSpinn) return;
    const float dt = Time::deltaTime();
    // Slow must run before SettleStep: on the first step currentSpeed is still 0 until Slow takes
    // over the requested speed. Settling first would see a strip at rest with card 5 centred and
    // stop it at once.
    SpinnerRules::Move(strip, dt);
    SpinnerRules::Slow(strip, dt);
    Place();
    auto at = SpinnerRules::CardUnder(strip, kPointer);
    lastSelectedItem = at ? Card(at->half, at->index) : nullptr;
    std::optional<float> centre;
    // Without a card the centre stays empty, and SettleStep does not answer Stop to that, so
    // GetPrize has a lastSelectedItem when called from here.
    if (at && lastSelectedItem) centre = SpinnerRules::CardCentre(at->half == 0 ? strip.half1 : strip.half2, at->index);
    if (SpinnerRules::SettleStep(strip, centre, kPointer) == R::Stop) {
        // Raised before the prize is granted, so that no later step can grant it again.
        isEndSpinn = true;
        GetPrize();
    }
}

void Spinner::GetPrize() {
    GameManager* gm = GameManager::Instance();
    if (!lastSelectedItem || !gm) return;
    SpinnerItem* card = lastSelectedItem;
    card->Select();
    const Prizes prize{card->prizeType, card->ItemIdOrValue};
    PlayerData& pd = gm->_playerData;
    if (SpinnerRules::Grant(pd, *gm, prize)) {
        Sprite icon = card->ItemImage ? card->ItemImage->sprite : Sprite();
        std::string name = card->nameItem ? card->nameItem->text : "";
        if (prize.prizeType >= SpinnerItem::Rods && prize.prizeType <= SpinnerItem::Baits)
            gm->BuildQuickNotification(icon, GameManager::GetText("ADD_ITEM_EQUIP") + " " + name);
        if (prize.prizeType == SpinnerItem::SilverCoins) {
            std::string text = GameManager::GetText("SILVER_COINS_PRIZE");
            if (auto p = text.find("{0}"); p != std::string::npos) text.replace(p, 3, std::to_string(prize.ItemIdOrValue));
            gm->BuildQuickNotification(icon, text);
        }
        pd.SavePlayerData();  // coins and boosts now, not at the next periodic save
        LaunchFlight();
    }
    if (resultText) {
        std::string what = card->nameItem ? card->nameItem->text : "";
        std::string value = card->valueItem ? card->valueItem->text : "";
        // Name and value are joined by a dot when both are set. Coins have no name on their card,
        // so they read as amount, then currency: 250 followed by the GOLD_COINS text.
        std::string shown = what.empty() ? value : value.empty() ? what : what + " · " + value;
        if (prize.prizeType == SpinnerItem::SilverCoins || prize.prizeType == SpinnerItem::GoldCoins)
            shown = value + " " + GameManager::GetText(prize.prizeType == SpinnerItem::GoldCoins ? "GOLD_COINS" : "SILVER_COINS");
        resultText->text = GameManager::GetText("SPINNER_YOU_WON") + " " + shown;
        resultText->gameObject->SetActive(true);
    }
    // closable_ stays false until this fires, so a tap during these 2 seconds cannot close the
    // window over the result.
    Invoke(kEndOptionsDelay, [this] { ShowEndOptions(); });
}

void Spinner::LaunchFlight() {
    SpinnerItem* card = lastSelectedItem;
    if (!card || !card->ItemImage) return;
    Vector2 to = kProfile;
    if (card->prizeType == SpinnerItem::GoldCoins) to = kGoldPurse;
    if (card->prizeType == SpinnerItem::SilverCoins) to = kSilverPurse;
    // Starts at (0, 50) in the size of the card's own picture, which also sits 30 above the
    // middle, so the prize seems to lift off the winning card.
    Image* flying = UiKit::Icon(&gameObject->transform, "PrizeFlight", card->ItemImage->sprite, kStripAt + Vector2(0, 30),
                                {180, 150});
    flying->raycastTarget = false;
    auto* flight = flying->gameObject->AddComponent<PrizeFlight>();
    flight->from = kStripAt + Vector2(0, 30);
    flight->to = to;
}

void Spinner::ShowEndOptions() {
    closable_ = true;
    if (closeText) closeText->SetActive(true);
}

// Once the wheel runs, StartSpin has hidden the hint and a press is simply ignored.
void Spinner::Refused() {
    // A press that cannot close the wheel yet says what to do instead.
    if (!isStartSpinn && hintText) {
        if (auto* t = hintText->GetComponent<Text>()) {
            t->text = GameManager::GetText("SPINNER_SPIN_FIRST");
            t->color = UiKit::Palette::Accent;
        }
    }
}

void Spinner::OnPointerClick(const PointerEventData&) {
    if (closable_) CloseSpinner();
    else Refused();
}

void Spinner::Update() {
    if (EscapeClose::HandledThisFrame()) return;
    bool go = Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return);
    if (!go) return;
    // The same keys spin first and close later; in between they do nothing. The drag control sits
    // on the strip, a child of this object, hence the search.
    if (closable_) CloseSpinner();
    else if (!isStartSpinn)
        if (auto* drag = gameObject->GetComponentInChildren<SpinnerDrag>()) drag->SpinnByButton();
}

void Spinner::CloseSpinner() {
    if (!closable_ || closing_) return;
    // A second press before the object is gone must not destroy it twice.
    closing_ = true;
    world().Destroy(gameObject);
}

void Spinner::OnDestroy() {
    // Cleared only while it still points at this window, so a wheel opened since then keeps its
    // entry.
    if (GameManager* gm = GameManager::Instance(); gm && gm->currentSpinner.get() == gameObject) gm->currentSpinner = nullptr;
}

GameObject* Spinner::Build(World&, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    using A = UiKit::Anchor;
    GameObject* root = K::Backdrop(parent, kTemplate);
    auto* s = root->AddComponent<Spinner>();
    root->AddComponent<EscapeClose>([s] {
        if (s->closable()) s->CloseSpinner();
        else s->Refused();
    });
    GameObject* card = K::Panel(&root->transform, "Card", {1760, 700}, "PRIZE_WHEEL");
    UiKit::Animate(card, 0.3f);
    Transform* c = &card->transform;

    // The strip: a clipped window onto the two halves.
    GameObject* view = K::Box(c, "Strip", kStripAt, {1640, 330});
    auto* back = view->AddComponent<Image>();
    back->color = Color(0.02f, 0.06f, 0.1f, 1);
    view->AddComponent<Mask>();
    auto* drag = view->AddComponent<SpinnerDrag>();
    drag->spinner = s;
    for (int h = 0; h < 2; ++h) {
        GameObject* bar = K::Box(&view->transform, h == 0 ? "Bar1" : "Bar2", {0, 0}, {SpinnerRules::kHalfWidth, 300});
        for (int i = 0; i < SpinnerRules::kCardsPerHalf; ++i) {
            // Card i is centred at -1790 + 358 × (i + 0.5), from -1611 for card 0 to 1611 for card
            // 9. CardUnder and CardCentre count the same way, so cards_ must be filled from left
            // to right.
            SpinnerItem* item = SpinnerItem::Build(&bar->transform, -kHalfCentre + SpinnerRules::kCardWidth * (i + 0.5f));
            item->gameObject->name = "Card" + std::to_string(i);
            item->spinner = s;
            s->cards_[h].push_back(item);
        }
        (h == 0 ? s->itemsBar1 : s->itemsBar2) = bar;
    }
    // The pointer over the middle of the strip.
    K::Rect(c, "Pointer", kStripAt, {4, 350}, Color(0.96f, 0.66f, 0.2f, 0.85f), Sprite())->raycastTarget = false;
    for (float y : {kStripAt.y + 178, kStripAt.y - 178})
        K::Rect(c, y > 0 ? "PointerTop" : "PointerBottom", {0, y}, {44, 16}, P::Accent)->raycastTarget = false;

    // Hint and result share one place, and the spin button and close text nearly do. StartSpin
    // hides the hint and the button before the other two appear.
    s->hintText = K::LocLabel(c, "Hint", "SPINNER_HINT", 28, {0, 138}, {1500, 44}, TextAnchor::MiddleCenter, false,
                              P::TextDim, A::Bottom)
                      ->gameObject;
    s->resultText = K::Label(c, "Result", "", 36, {0, 136}, {1500, 50}, TextAnchor::MiddleCenter, P::Accent, A::Bottom);
    s->resultText->fontStyle = Text::FontStyle::Bold;
    s->resultText->gameObject->SetActive(false);
    s->SpinnButton = K::MakeButton(c, "SpinButton", "SPIN", {0, 36}, {380, 90}, [drag] { drag->SpinnByButton(); },
                                   UiKit::ButtonStyle::Primary, A::Bottom);
    drag->SpinnButton = s->SpinnButton;
    s->closeText = K::LocLabel(c, "CloseText", "SPINNER_CLOSE", 30, {0, 50}, {1200, 60}, TextAnchor::MiddleCenter, false,
                               P::TextMain, A::Bottom)
                       ->gameObject;
    s->closeText->SetActive(false);
    return root;
}

}  // namespace lakeside
