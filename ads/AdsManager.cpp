/*
 * Keeps an interstitial and a rewarded advert loaded through the current AdvertisingService and
 * decides when each may appear. Start initialises the service and requests both; closing an
 * advert, or failing to show it, requests the next of its kind. FixedUpdate watches for a new
 * scene and tries an interstitial, which first puts a cover on the canvas and shows the advert
 * when that delay ends. One timer, fullscreenAdShowTimer, spaces out interstitials from both
 * triggers, while rewarded adverts are limited by a day number and a count kept in PlayerPrefs.
 */
#include "ads/AdsManager.h"

#include <ctime>

#include "ads/HouseAdvertising.h"
#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/services/AdvertisingService.h"
#include "platform/store/PlayerPrefs.h"

namespace lakeside {

namespace {
constexpr const char* kRewardedDay = "REWARDED_DAY";
constexpr const char* kRewardedCount = "REWARDED_COUNT";

bool NoAds() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->_playerData.noAds;
}

// The cover over the screen for the seconds before an interstitial.
void RegisterCover() {
    if (Template::Find("AdPanel")) return;
    Template::Register(Template("AdPanel", [](World&, Transform* parent) {
        GameObject* cover = UiKit::Fill(parent, "AdPanel");
        UiKit::Backdrop(&cover->transform);
        UiKit::LocLabel(&cover->transform, "Text", "ADVERT_SOON", 36, {0, 0}, {900, 90});
        return cover;
    }));
}
}  // namespace

AdsManager* AdsManager::Spawn(World& world) {
    GameObject* g = world.CreateObject("AdsManager");
    return g->AddComponent<AdsManager>();
}

void AdsManager::Awake() {
    // A second manager leaves before it touches the service; isDuplicate_ also stops its Start,
    // which would otherwise request the adverts again.
    if (instance && instance != this) {
        isDuplicate_ = true;
        SetEnabled(false);
        world().Destroy(gameObject);
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject);
    RegisterCover();
    if (!AdPanelPrefab) AdPanelPrefab = Template::Find("AdPanel");
    // The house service is only a fallback: one plugged in before Awake stays in use, and house_
    // is then null.
    if (!AdvertisingService::Current()) {
        house_ = std::make_unique<HouseAdvertising>();
        AdvertisingService::Use(house_.get());
    }
}

void AdsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    // The service was registered by raw pointer and house_ dies with this object, so it is
    // withdrawn here. A service that has since replaced it is left alone.
    if (house_ && AdvertisingService::Current() == house_.get()) AdvertisingService::Use(nullptr);
}

AdvertisingService* AdsManager::service() const { return AdvertisingService::Current(); }

void AdsManager::Start() {
    if (isDuplicate_) return;
    if (AdvertisingService* s = service())
        s->Initialize([this] {
            LoadInterstitialAd();
            LoadRewardedAd();
        });
}

void AdsManager::FixedUpdate() {
    // The timer starts at 5 s, is set to 60 s after a scene interstitial or 120 s after a map one,
    // and stops at 0.
    fullscreenAdShowTimer = std::max(0.f, fullscreenAdShowTimer - Time::fixedDeltaTime());
    // Every scene change is a chance for an interstitial (within the rate).
    if (world().pendingScene().empty() && world().sceneName() != lastSceneName) InterstitalAdController();
}

void AdsManager::LoadInterstitialAd() { Load(AdvertisingService::Kind::Interstitial); }
void AdsManager::LoadRewardedAd() { Load(AdvertisingService::Kind::Rewarded); }

void AdsManager::Load(AdvertisingService::Kind kind) {
    AdvertisingService* s = service();
    if (!s) return;
    const bool interstitial = kind == AdvertisingService::Kind::Interstitial;
    // A loaded advert still held goes first; a failed load is not retried.
    s->Destroy(kind);
    (interstitial ? interstitialLoaded_ : rewardedLoaded_) = false;
    // The callback may run before Load returns, as the house service's does, so the loaded flag
    // has to be cleared ahead of this call.
    s->Load(kind, interstitial ? interstitialID : rewardedID, keyword, [this, interstitial](const std::string& error) {
        if (!error.empty()) {
            Log::Error("{} ad failed to load: {}", interstitial ? "interstitial" : "rewarded", error);
            return;
        }
        (interstitial ? interstitialLoaded_ : rewardedLoaded_) = true;
    });
}

// Returns true once the cover is scheduled, not once the advert is seen; the callers start their
// interval on that answer.
bool AdsManager::ShowFullScreenAd() {
    AdvertisingService* s = service();
    // No-ads holds everywhere an interstitial could come from.
    if (NoAds()) return false;
    if (!s || !interstitialLoaded_ || !s->CanShow(AdvertisingService::Kind::Interstitial)) {
        Log::Error("Interstitial ad is not ready yet.");
        return false;
    }
    if (!currentAdPanel)
        if (GameObject* canvas = world().Find("Canvas")) {
            currentAdPanel = AdPanelPrefab.Instantiate(&canvas->transform);
            if (currentAdPanel) currentAdPanel->transform.SetAsLastSibling();
        }
    Invoke(kCoverSeconds, [this] {
        // A cover gone meanwhile (a scene change) cancels the advert.
        if (!currentAdPanel) return;
        world().Destroy(currentAdPanel.get());
        currentAdPanel = nullptr;
        AdvertisingService* service = this->service();
        // No-ads is asked again because the player's data can change during the cover's seconds.
        if (!service || NoAds()) return;
        AdvertisingService::ShowCallbacks callbacks;
        callbacks.closed = [this] { LoadInterstitialAd(); };
        callbacks.failedToShow = [this](const std::string& error) {
            Log::Error("interstitial ad failed to show: {}", error);
            LoadInterstitialAd();
        };
        // Cleared before Show, since a refusal may call failedToShow at once and reload; clearing
        // it afterwards would wipe out the fresh advert's flag.
        interstitialLoaded_ = false;
        service->Show(AdvertisingService::Kind::Interstitial, std::move(callbacks));
    });
    return true;
}

void AdsManager::ManualyShowAds() {
    if (fullscreenAdShowTimer > 0) return;
    if (ShowFullScreenAd()) fullscreenAdShowTimer = kMapInterval;
}

void AdsManager::InterstitalAdController() {
    if (NoAds() || !world().pendingScene().empty()) return;
    const std::string& scene = world().sceneName();
    if (scene == lastSceneName) return;
    // A scene entered while the timer runs is marked as seen, so it gets no late interstitial when
    // the timer reaches 0.
    if (fullscreenAdShowTimer > 0) {
        lastSceneName = scene;
        return;
    }
    // A failed attempt leaves lastSceneName alone, so the next fixed step tries this scene again.
    if (ShowFullScreenAd()) {
        lastSceneName = scene;
        fullscreenAdShowTimer = kSceneInterval;
    }
}

int AdsManager::Today() {
    GameManager* gm = GameManager::Instance();
    // Until the server's clock arrives the game clock counts up from 0; the computer's clock
    // stands in for it, so the day does not jump when the server answers.
    constexpr long long kServerClockFloor = 1577836800;  // 2020-01-01
    const int clock = gm ? gm->_playerData.currentTimeUnix : 0;
    const long long now = clock >= kServerClockFloor ? clock : static_cast<long long>(std::time(nullptr));
    // Whole days since the Unix epoch, changing at midnight UTC: 1577836800 / 86400 gives 18262.
    return static_cast<int>(now / 86400);
}

// The count belongs to the stored day only: with 2 used today 1 is left, while a count from
// another day reads as 0 and leaves 3.
int AdsManager::rewardedLeftToday() const {
    int used = PlayerPrefs::GetInt(kRewardedDay, -1) == Today() ? PlayerPrefs::GetInt(kRewardedCount, 0) : 0;
    return std::max(0, kRewardedPerDay - used);
}

// Starts again at 1 when the stored day is not today. Both values are written, because the count
// means nothing without its day.
void AdsManager::CountRewardedToday() {
    const int today = Today();
    int used = PlayerPrefs::GetInt(kRewardedDay, -1) == today ? PlayerPrefs::GetInt(kRewardedCount, 0) : 0;
    PlayerPrefs::SetInt(kRewardedDay, today);
    PlayerPrefs::SetInt(kRewardedCount, used + 1);
}

bool AdsManager::CanShowRewarded() const {
    AdvertisingService* s = service();
    return s && rewardedLoaded_ && s->CanShow(AdvertisingService::Kind::Rewarded) && rewardedLeftToday() > 0;
}

void AdsManager::ShowRewardedAd() {
    if (!CanShowRewarded()) return;
    AdvertisingService::ShowCallbacks callbacks;
    // The allowance is spent when the reward is earned, so an advert closed early does not use it
    // up.
    callbacks.rewardEarned = [this] {
        CountRewardedToday();
        if (GameManager* gm = GameManager::Instance()) {
            gm->_playerData.AddCoins(0, kRewardSilver, true);
            gm->SavePlayerPrefs();
        }
    };
    callbacks.closed = [this] { LoadRewardedAd(); };
    callbacks.failedToShow = [this](const std::string& error) {
        Log::Error("rewarded ad failed to show: {}", error);
        LoadRewardedAd();
    };
    // The flag goes down first here too, because a failure may reload before Show returns.
    rewardedLoaded_ = false;
    service()->Show(AdvertisingService::Kind::Rewarded, std::move(callbacks));
}

}  // namespace lakeside
