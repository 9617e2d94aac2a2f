#pragma once
#include <string>

#include "platform/engine/Object.h"
#include "platform/services/AdvertisingService.h"

namespace lakeside {

class GameObject;

// The desktop game's advertising service: the game's own cards instead of an advert network.
// An interstitial is a card about the game (a fishing tip, a place on the map, a species, a
// feature); a rewarded advert is such a card shown for a countdown, after which the reward
// is earned. Nothing is fetched and nothing about the player leaves the machine. Cards take
// turns in a fixed order, so a seeded run stays the same.
class HouseAdvertising : public AdvertisingService {
public:
    static constexpr float kRewardSeconds = 15;
    enum class CardKind { Tip, Map, Species, Feature, Count };

    void Initialize(std::function<void()> done) override;
    void Load(Kind kind, const std::string& unitId, const std::string& keyword,
              std::function<void(const std::string& error)> done) override;
    bool CanShow(Kind kind) const override;
    void Show(Kind kind, ShowCallbacks callbacks) override;
    void Destroy(Kind kind) override;

    // The card on screen now, or null.
    GameObject* card() const { return card_.get(); }
    // The kind of the next card.
    CardKind nextCard() const { return static_cast<CardKind>(turn_ % static_cast<int>(CardKind::Count)); }

private:
    bool interstitialLoaded_ = false, rewardedLoaded_ = false;
    int turn_ = 0;
    Ref<GameObject> card_;
};

}  // namespace lakeside
