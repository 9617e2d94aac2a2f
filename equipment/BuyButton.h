#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class FloatingValue;
class Image;
class Text;
class Transform;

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
    // The button's own colour; the lock greys it, unlocking brings it back.
    Color baseColor{1, 1, 1, 1};

    void Start() override;
    void FixedUpdate() override;
    // Shows a new price at once; a price of 0 hides the button, a real price shows it again.
    void SetValue(int price);

    // A price button: coin icon, number and a padlock for a locked silver price.
    static BuyButton* Make(Transform* parent, const std::string& name, Type type, Vector2 pos,
                           std::function<void()> onClick);
};

}  // namespace lakeside
