#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/services/AdvertisingService.h"

namespace lakeside {

class HouseAdvertising;
class World;

// Interstitial adverts at a limited rate and rewarded adverts that pay silver, through the
// advertising service (the game's own house cards on the desktop). Lives for the whole run.
// A player who bought no-ads never sees an interstitial.
class AdsManager : public Component {
public:
    static constexpr int kRewardSilver = 50;
    // Rewarded adverts a player may watch per day of the game clock.
    static constexpr int kRewardedPerDay = 3;
    static constexpr float kCoverSeconds = 3;
    static constexpr float kMapInterval = 120;
    static constexpr float kSceneInterval = 60;

    static AdsManager* Instance() { return instance; }
    static AdsManager* Spawn(World& world);

    std::string appID = "lakeside-desktop";
    std::string interstitialID = "house-interstitial";
    std::string rewardedID = "house-rewarded";
    std::string keyword = "fishing";
    float fullscreenAdShowTimer = 5;
    std::string lastSceneName;
    Template AdPanelPrefab;
    Ref<GameObject> currentAdPanel;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The scene-change interstitial.
    void InterstitalAdController();
    // The interstitial on opening a place's details on the map.
    void ManualyShowAds();
    bool ShowFullScreenAd();
    void ShowRewardedAd();
    void LoadInterstitialAd();
    void LoadRewardedAd();

    // A rewarded advert is ready and today's allowance is not used up.
    bool CanShowRewarded() const;
    int rewardedLeftToday() const;
    AdvertisingService* service() const;
    // The game's own service, when no other was plugged in.
    HouseAdvertising* house() const { return house_.get(); }

private:
    void Load(AdvertisingService::Kind kind);
    static int Today();
    void CountRewardedToday();
    static inline AdsManager* instance = nullptr;
    bool isDuplicate_ = false;
    bool interstitialLoaded_ = false, rewardedLoaded_ = false;
    std::unique_ptr<HouseAdvertising> house_;
};

}  // namespace lakeside
