#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Button;
class Image;

// The toolbox button of a location: opens the gear window, greyed out while the rod is in use.
class InventoryButtonScript : public Component {
public:
    Ref<Image> icon;
    Ref<Button> button;

    void FixedUpdate() override;
    // The I key (Y on a controller) opens the window too, when no other window is open.
    void Update() override;
    // The press: the window opens unless the rig is in use.
    void Open();
};

}  // namespace lakeside
