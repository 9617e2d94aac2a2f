#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"

namespace lakeside {

class Image;
class Spinner;
class Text;
class Transform;

// One prize card of the wheel's strip: fills itself from its prize and plays "Select" when
// the strip stops on it.
class SpinnerItem : public Component {
public:
    enum PrizeType {
        None = 0, Rods = 1, Reels = 2, Lines = 3, Hooks = 4, Floats = 5, Baits = 6,
        Licence = 7, BoostXP = 8, BoostCOINS = 9, SilverCoins = 10, GoldCoins = 11
    };
    static constexpr float kSelectSeconds = 0.6f;

    PrizeType prizeType = None;
    int ItemIdOrValue = 0;
    Image* ItemImage = nullptr;
    Image* frameImage = nullptr;  // lights up on the chosen card
    Text* nameItem = nullptr;
    Text* valueItem = nullptr;
    Spinner* spinner = nullptr;
    Sprite LicenceSprite{"icon/licence"};
    Sprite BoostXPSprite{"icon/boost_xp"};
    Sprite BoostCOINSSprite{"icon/boost_coins"};
    Sprite SilverCoinsSprite{"icon/coins_silver"};
    Sprite GoldCoinsSprite{"icon/coins_gold"};

    void BuildPrize();
    // The "Select" animation: the card swells once and its frame lights.
    void Select();
    void Update() override;
    bool selected() const { return selected_; }

    static SpinnerItem* Build(Transform* parent, float x);

private:
    bool selected_ = false;
    float selectTime_ = -1;
};

}  // namespace lakeside
