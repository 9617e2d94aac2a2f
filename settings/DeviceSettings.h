#pragma once
#include "platform/input/KeyBindings.h"

namespace lakeside {

// The desktop's own settings, kept in the preferences store beside the profile: the window,
// vertical sync, the mouse and the keys. Applied at start-up and whenever one changes.
struct DeviceSettings {
    bool fullScreen = false;
    int windowSize = -1;  // index into kWindowSizes; -1 keeps the size the window opened with
    bool verticalSync = true;
    int mouseSensitivity = 2;  // index into kMouseSensitivities
    bool invertLook = false;
    KeyBindings keys;
    // Indexes into kVolumeSteps: all the sound, and the menu music on top of it.
    int soundVolume = 3;
    int musicVolume = 3;

    // The stored values; a key never written keeps its default, and a stored value out of
    // range gives the default for that value alone.
    static DeviceSettings Load();
    void Save() const;
    // Hands the values to the input state, the window and the display settings.
    void Apply() const;
    // Whether the player ever chose the window mode (the command line wins until then).
    static bool HasWindowChoice();
};

}  // namespace lakeside
