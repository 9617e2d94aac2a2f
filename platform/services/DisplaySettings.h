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

    static DisplaySettings& Current();
};

}  // namespace lakeside
