#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace lakeside {

// Plays clips by name (see AudioClipLibrary). Its state is kept on the main thread, so a
// headless run answers isPlaying like a window does: a clip that does not loop stops once
// its length (divided by the pitch) has passed. Disabling the object stops it.
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float spatialBlend = 0;  // 0 everywhere alike, 1 fully placed in the world
    float minDistance = 1;
    float maxDistance = 60;

    void Play();
    // Overlapping extra sounds; Stop ends them too.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the main clip.
    float time() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One sound in progress; the backend's mixer voice rides along.
    struct Playback {
        std::string clip;
        float position = 0;   // seconds
        float length = 0;     // seconds
        float volumeScale = 1;
        bool oneShot = false;
        uint32_t voice = 0;
    };
    const std::vector<Playback>& playbacks() const { return playbacks_; }
    std::vector<Playback>& playbacksForBackend() { return playbacks_; }
    void Advance(float seconds);

private:
    void StopVoice(Playback& p);
    std::vector<Playback> playbacks_;
    bool paused_ = false;
};

}  // namespace lakeside
