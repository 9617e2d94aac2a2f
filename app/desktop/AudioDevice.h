#pragma once
#include <memory>

namespace lakeside {

class Mixer;

// The sound card through SDL2 audio, fed by a mixer on the device's thread. Without one the
// game plays silently and says so once; the sound library's own complaints go to the debug log.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The mixer that plays on the opened device, or null when there is none.
    std::shared_ptr<Mixer> Open(int sampleRate);
    void Close();

private:
    unsigned device_ = 0;
    bool subsystem_ = false;
    std::shared_ptr<Mixer> mixer_;
};

}  // namespace lakeside
