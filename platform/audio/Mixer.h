#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace lakeside {

// Mixes playing clips into interleaved stereo floats. Called from the audio device's thread
// (Render) and the game's main thread (everything else), hence the lock.
class Mixer {
public:
    struct VoiceParams {
        float volume = 1;
        float pitch = 1;
        float pan = 0;  // -1 left .. 1 right
        bool loop = false;
        float startSeconds = 0;
    };

    explicit Mixer(int sampleRate = 44100);

    // Voice id, 0 when nothing can play (no clip, empty clip).
    uint32_t Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params);
    void Update(uint32_t voice, float volume, float pitch, float pan, bool loop);
    void Stop(uint32_t voice);
    void StopAll();
    bool IsPlaying(uint32_t voice) const;
    int activeVoices() const;

    void SetMasterVolume(float v);
    float masterVolume() const;
    void SetPaused(bool paused);

    int sampleRate() const { return sampleRate_; }
    // Writes frames × 2 floats. Never allocates; silence when paused or idle.
    void Render(float* stereo, int frames);

private:
    struct Voice {
        uint32_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in samples of the clip
        float volume = 1, pitch = 1, pan = 0;
        bool loop = false;
        // Smoothed gains so volume changes never click.
        float gainL = 0, gainR = 0;
    };

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    uint32_t nextId_ = 1;
    float master_ = 1;
    bool paused_ = false;
    int sampleRate_;
};

}  // namespace lakeside
