#pragma once

#include "platform/engine/Sprite.h"

namespace lakeside {

// The icons of the quick notifications the profile's own rules queue (coins, boosts,
// licences); gear and fish notifications use their catalog entry's image.
struct ProfileIcons {
    Sprite licence{"icon/licence"};
    Sprite goldCoins{"icon/coins_gold"};
    Sprite silverCoins{"icon/coins_silver"};
    Sprite xpBoost{"icon/boost_xp"};
    Sprite coinBoost{"icon/boost_coins"};
};

}  // namespace lakeside
