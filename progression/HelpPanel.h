#pragma once

#include "platform/engine/Component.h"

namespace lakeside {

// The controls, one key press away: F1 shows or hides them over whatever screen is open.
// Lives on a persistent object; the card itself belongs to the current scene's "Canvas".
class HelpPanel : public Component {
public:
    static void Spawn(World& world);

    void Update() override;
    void Toggle();
    bool isShown() const { return static_cast<bool>(card_); }

private:
    Ref<GameObject> card_;
};

}  // namespace lakeside
