#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class FloatingValue;
class Image;
class Text;

// A price button in silver or gold: shows its price, turns the price red when the purse
// is short, and a locked silver button greys out with a padlock.
class BuyButton : public Component {
public:
    enum class Type { Silver = 0, Gold = 1 };

    bool isLocked = false;
    Ref<GameObject> lockedIcon;
    Ref<Text> valueText;
    Type type = Type::Silver;
    int value = 0;
    Ref<GameObject> textOutline;
    Ref<Image> bgImage;
    Ref<FloatingValue> floatingValue;

    void Start() override;
    void FixedUpdate() override;
    // Shows a new price at once.
    void SetValue(int price);
};

}  // namespace lakeside
