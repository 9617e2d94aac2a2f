/*
 * Tracks what a source is playing as a list of playbacks whose positions advance with frame time,
 * whether or not a mixer exists. Play and PlayOneShot add an entry and ask AudioSystem to give it
 * a voice; Update moves the positions and removes what has ended. An entry's voice must be stopped
 * before the entry is erased, since the id is kept nowhere else.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace lakeside {

void AudioSource::Awake() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::Play() {
    // Play restarts the main clip; one-shots carry on.
    for (auto& p : playbacks_)
        if (!p.oneShot) StopVoice(p);
    playbacks_.erase(std::remove_if(playbacks_.begin(), playbacks_.end(), [](const Playback& p) { return !p.oneShot; }),
                     playbacks_.end());
    paused_ = false;
    // An unknown clip ends here, with the previous main clip already stopped.
    auto c = AudioClipLibrary::Get(clip);
    if (!c) return;
    Playback p;
    p.clip = clip;
    p.length = c->length();
    playbacks_.push_back(p);
    // Covers every entry without a voice, so one-shots silenced by Pause resume here too.
    if (auto* sys = AudioSystem::Find()) sys->StartVoices(*this);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    auto c = AudioClipLibrary::Get(clipName);
    if (!c) return;
    Playback p;
    p.clip = clipName;
    p.length = c->length();
    p.volumeScale = volumeScale;
    p.oneShot = true;
    // While paused the entry just waits: StartVoices does nothing until UnPause.
    playbacks_.push_back(p);
    if (auto* sys = AudioSystem::Find()) sys->StartVoices(*this);
}

void AudioSource::StopVoice(Playback& p) {
    if (p.voice)
        if (auto* sys = AudioSystem::Find())
            if (sys->mixer) sys->mixer->Stop(p.voice);
    // Cleared even without a mixer, because 0 is what marks an entry as needing a voice.
    p.voice = 0;
}

void AudioSource::Stop() {
    for (auto& p : playbacks_) StopVoice(p);
    playbacks_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    if (paused_) return;
    paused_ = true;
    // The mixer has no per-voice pause: drop the voices, keep the positions.
    for (auto& p : playbacks_) StopVoice(p);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // New voices begin at the stored positions, so the sound carries on where it stopped.
    if (auto* sys = AudioSystem::Find()) sys->StartVoices(*this);
}

bool AudioSource::isPlaying() const { return !paused_ && !playbacks_.empty(); }

float AudioSource::time() const {
    for (auto& p : playbacks_)
        if (!p.oneShot) return p.position;
    return 0;
}

void AudioSource::Advance(float seconds) {
    if (paused_ || seconds <= 0) return;
    // A negative pitch counts as 0 and holds the position, as the mixer's own step does.
    const float rate = std::max(0.f, pitch);
    for (auto& p : playbacks_) {
        p.position += seconds * rate;
        // Subtracting keeps the overshoot: 2.3 s into a 1 s loop becomes 0.3. A zero length would
        // never leave the while, hence the check.
        if (loop && !p.oneShot && p.length > 0)
            while (p.position >= p.length) p.position -= p.length;
    }
    // One-shots end even when the source loops.
    auto done = [this](const Playback& p) { return (p.oneShot || !loop) && p.position >= p.length; };
    for (auto& p : playbacks_)
        if (done(p)) StopVoice(p);
    playbacks_.erase(std::remove_if(playbacks_.begin(), playbacks_.end(), done), playbacks_.end());
}

void AudioSource::Update() {
    if (AudioListener::pause()) return;
    Advance(Time::unscaledDeltaTime());
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace lakeside
