#pragma once
#include <functional>
#include <string>

namespace lakeside {

// The advertising service the game asks for interstitial and rewarded adverts, shaped like
// an advert network's client so one could be plugged in. Completions run on the main thread.
// The desktop game's own service shows house cards drawn by the game: no network, no tracking.
class AdvertisingService {
public:
    enum class Kind { Interstitial, Rewarded };
    struct ShowCallbacks {
        std::function<void()> closed;
        std::function<void(const std::string& error)> failedToShow;
        std::function<void()> rewardEarned;  // rewarded adverts only
    };

    virtual ~AdvertisingService() = default;

    virtual void Initialize(std::function<void()> done) = 0;
    // Completes with an empty error when an advert of that unit is loaded and held.
    virtual void Load(Kind kind, const std::string& unitId, const std::string& keyword,
                      std::function<void(const std::string& error)> done) = 0;
    virtual bool CanShow(Kind kind) const = 0;
    virtual void Show(Kind kind, ShowCallbacks callbacks) = 0;
    virtual void Destroy(Kind kind) = 0;

    // The service in use, or null (then no advert is ever ready).
    static AdvertisingService* Current() { return current_; }
    static void Use(AdvertisingService* service) { current_ = service; }

private:
    static inline AdvertisingService* current_ = nullptr;
};

}  // namespace lakeside
