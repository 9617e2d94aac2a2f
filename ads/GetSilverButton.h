#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Text;
class Transform;

// A free-coins button: rate the game (pays once), share or follow the project's page (they
// pay nothing), or watch a house video for the rewarded silver.
class GetSilverButton : public Component {
public:
    enum ProductType { RATE_APP = 0, SHARE = 1, LIKE = 2, WATCH_VIDEO = 3 };
    // How long after the last share the share button stays away.
    static constexpr int kShareAgainSeconds = 259200;

    ProductType productType = SHARE;
    int prizeValue = 0;
    Text* prizeText = nullptr;

    void Start() override;
    void Update() override;
    void ClickBuy();
    // Shows the video button exactly when a rewarded advert can be shown today.
    void adsRevardStart();

    // The free-coins card of the main menu with its four buttons.
    static void BuildPanel(Transform* parent);

private:
    void Hide();
};

}  // namespace lakeside
