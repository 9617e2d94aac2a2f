#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class World;

// Puts the stored settings into effect when the game starts, before any settings window
// exists: vibration, the sound, the quality level, the window, the mouse and the keys.
class GameSettings : public Component {
public:
    static void Spawn(World& world);
    void Start() override;
    // The same, callable again (tests, a restored profile).
    static void ApplyStored();
};

}  // namespace lakeside
