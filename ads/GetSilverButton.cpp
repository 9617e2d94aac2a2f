/*
 * Builds the free-coins card and runs its buttons, each by its productType. Start hides the rate
 * and like buttons once PlayerPrefs marks them as used, and the video button refreshes itself each
 * frame from AdsManager. ClickBuy opens the project's page or starts the rewarded advert; the
 * rating prize is paid here, while the video's silver is paid by AdsManager when the reward is
 * earned.
 */
#include "ads/GetSilverButton.h"

#include <string>

#include "ads/AdsManager.h"
#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ProjectLinks.h"
#include "platform/services/SystemBrowser.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
// The rate and like marks say "done": the game clock may still read 0 before the server's
// time arrives, and a stored 0 would offer the reward again.
constexpr int kDone = 1;

int Now() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->_playerData.currentTimeUnix : 0;
}
}  // namespace

void GetSilverButton::Start() {
    // A prize of 0 gives an empty label instead of "+0".
    if (prizeText) prizeText->text = prizeValue > 0 ? "+" + std::to_string(prizeValue) : "";
    switch (productType) {
        case RATE_APP: gameObject->SetActive(PlayerPrefs::GetInt("RATE", 0) == 0); break;
        case LIKE: gameObject->SetActive(PlayerPrefs::GetInt("LIKE", 0) == 0); break;
        case SHARE: {
            int shared = PlayerPrefs::GetInt("SHARE", 0);
            gameObject->SetActive(shared == 0 || shared + kShareAgainSeconds >= Now());
            break;
        }
        case WATCH_VIDEO: adsRevardStart(); break;
    }
}

void GetSilverButton::Update() {
    // Polled each frame because an advert can finish loading, or the day's allowance can change,
    // while the card is open.
    if (productType == WATCH_VIDEO) adsRevardStart();
}

void GetSilverButton::adsRevardStart() {
    AdsManager* ads = AdsManager::Instance();
    // The button needs a loaded advert as well as allowance, the label only allowance: with 2 left
    // and nothing loaded it reads "+50" but cannot be pressed.
    if (auto* b = GetComponent<Button>()) b->interactable = ads && ads->CanShowRewarded();
    // The label says why the button rests: no more videos today.
    if (prizeText) {
        bool left = ads && ads->rewardedLeftToday() > 0;
        prizeText->text = left ? "+" + std::to_string(AdsManager::kRewardSilver) : GameManager::GetText("AD_NO_MORE_TODAY");
    }
}

void GetSilverButton::Hide() { gameObject->SetActive(false); }

void GetSilverButton::ClickBuy() {
    GameManager* gm = GameManager::Instance();
    switch (productType) {
        case RATE_APP:
            // The mark is read again on the click, so a button that is still on screen after the
            // reward was taken does not pay a second time.
            if (PlayerPrefs::GetInt("RATE", 0) != 0) {
                Hide();
                return;
            }
            SystemBrowser::Open(ProjectLinks::Current().projectPage);
            PlayerPrefs::SetInt("RATE", kDone);
            if (gm) {
                gm->_playerData.AddCoins(0, prizeValue, false);
                gm->SavePlayerPrefs();
            }
            Hide();
            break;
        case SHARE:
            SystemBrowser::Open(ProjectLinks::Current().projectPage);
            Hide();
            break;
        case LIKE:
            PlayerPrefs::SetInt("LIKE", kDone);
            SystemBrowser::Open(ProjectLinks::Current().projectPage);
            Hide();
            break;
        case WATCH_VIDEO:
            // The button is not hidden, as it serves for the next video too; ShowRewardedAd does
            // nothing when no advert can be shown.
            if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd();
            break;
    }
}

void GetSilverButton::BuildPanel(Transform* parent) {
    using K = UiKit;
    using A = UiKit::Anchor;
    GameObject* card = K::Panel(parent, "FreeCoins", {420, 470}, "FREE_COINS", {60, 60}, A::Left);
    struct Entry {
        const char* name;
        const char* key;
        ProductType type;
        int prize;
    };
    const Entry entries[] = {{"WatchButton", "WATCH_VIDEO", WATCH_VIDEO, AdsManager::kRewardSilver},
                             {"RateButton", "RATE_GAME", RATE_APP, 100},
                             {"LikeButton", "LIKE_GAME", LIKE, 0},
                             {"ShareButton", "SHARE_GAME", SHARE, 0}};
    // Rows are 90 apart, a button 76 high and a gap of 14. They start at 104, 194, 284 and 374, so
    // the last ends at 450 in a card 470 high.
    float y = 104;
    for (const Entry& e : entries) {
        Button* b = K::MakeButton(&card->transform, e.name, e.key, {0, y}, {360, 76}, nullptr,
                                  e.type == WATCH_VIDEO ? UiKit::ButtonStyle::Primary : UiKit::ButtonStyle::Secondary,
                                  A::Top);
        auto* view = b->gameObject->AddComponent<GetSilverButton>();
        // Start reads these fields, so they are filled in as soon as the component is added.
        view->productType = e.type;
        view->prizeValue = e.prize;
        if (e.prize > 0) {
            // The label moves left to make room for the prize.
            if (auto* label = b->gameObject->GetComponentInChildren<Text>(true)) {
                label->alignment = TextAnchor::MiddleLeft;
                label->fontSize = 24;
                label->resizeTextForBestFit = true;
                label->resizeTextMaxSize = 24;
                label->resizeTextMinSize = 14;
                auto* rt = RectTransform::Of(label->gameObject);
                rt->sizeDelta = {196, 64};
                rt->anchoredPosition = {-70, 0};
            }
            // Made empty: Start writes the prize, or adsRevardStart for the video button.
            view->prizeText = K::Label(&b->gameObject->transform, "Prize", "", 26, {14, 0}, {150, 60},
                                       TextAnchor::MiddleRight, e.type == WATCH_VIDEO ? UiKit::Palette::TextDark
                                                                                      : UiKit::Palette::Gold,
                                       A::Right);
        }
        // The listener keeps a raw pointer to view, which sits on the same object as the button.
        b->onClick.AddListener([view] { view->ClickBuy(); });
        y += 90;
    }
}

}  // namespace lakeside
