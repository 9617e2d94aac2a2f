#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Image;
class Text;

// The gear window with its two modes, the equipment screen and the shop. While it is open
// the quest clock of a location stands still.
class InventoryAndShop : public Component {
public:
    enum class Mode { Equipment = 0, Shop = 1 };

    Mode current_mode = Mode::Equipment;
    std::array<Ref<GameObject>, 2> Contents;
    std::array<Ref<Image>, 2> modeButtons;
    Color modeButtonUnSelectedColor{0.55f, 0.62f, 0.68f, 1};
    // The purses, so a purchase shows what it cost.
    Ref<Text> silverText;
    Ref<Text> goldText;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void SelectMode(Mode mode);
    void Close();

    // Opens the window of the current scene in a mode; false when the scene has none.
    static bool Open(Mode mode);
    static InventoryAndShop* Find();
};

}  // namespace lakeside
