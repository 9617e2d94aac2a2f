#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// Where the player hears from (usually on the camera), and the global volume and pause.
class AudioListener : public Component {
public:
    static float volume();
    static void SetVolume(float v);  // clamped to 0..1
    static bool pause();
    static void SetPause(bool p);
    // The enabled listener of the current world, or null.
    static AudioListener* current();
};

}  // namespace lakeside
