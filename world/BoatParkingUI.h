#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"

namespace lakeside {

class Animator;
class BoatParking;
class BuyButton;
class Button;
class Image;
class Text;

// The landing stage's panel: the licence offer while none is held, then the button that
// boards the boat or lands the angler here.
class BoatParkingUI : public Component {
public:
    static constexpr const char* kTemplate = "BoatParkingUI";

    Animator* animator = nullptr;
    BoatParking* boatParking = nullptr;
    Button* useBoatButton = nullptr;
    std::array<Sprite, 2> useButtonSprites{Sprite("icon/steer"), Sprite("icon/walk")};
    Image* useIcon = nullptr;
    Text* useLabel = nullptr;
    Ref<GameObject> offerGroup, ownedGroup;

    void Start() override;
    void Update() override;

    void useBoat();
    void BuyLicence(int id);
    void Close();

    static void RegisterTemplate();

private:
    void ShowOwned();
};

}  // namespace lakeside
