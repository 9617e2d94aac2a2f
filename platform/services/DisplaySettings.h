#pragma once

namespace lakeside {

// Screen behaviour the game asks for; the desktop backend applies it, headless keeps it.
class DisplaySettings {
public:
    static constexpr int NeverSleep = -1;
    int sleepTimeout = 0;
    int vSyncCount = 1;
    int targetFrameRate = -1;  // -1: as fast as the display allows
    bool runInBackground = false;
    // The window size the player chose (pixels); 0 keeps the size the window opened with.
    int windowWidth = 0;
    int windowHeight = 0;
    // Vertical sync the player chose: 1 on, 0 off, -1 as the window opened.
    int verticalSync = -1;

    static DisplaySettings& Current();
};

}  // namespace lakeside
