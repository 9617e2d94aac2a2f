#pragma once
#include <functional>

#include "platform/engine/Component.h"

namespace lakeside {

class Button;
class Image;
class Text;

// A house advert on screen. A rewarded card counts down and only then pays; closing it
// before the end pays nothing. Esc and the close button close it.
class HouseAdvertCard : public Component {
public:
    float rewardSeconds = 0;  // 0: an interstitial, closable at once
    Text* countdownText = nullptr;
    Image* countdownBar = nullptr;
    std::function<void()> onReward;
    std::function<void()> onClosed;

    void Update() override;
    void Close();
    float secondsLeft() const { return rewardSeconds - elapsed_; }
    bool rewarded() const { return rewarded_; }
    void ShowCountdown();

private:
    float elapsed_ = 0;
    bool rewarded_ = false;
    bool closed_ = false;
};

}  // namespace lakeside
