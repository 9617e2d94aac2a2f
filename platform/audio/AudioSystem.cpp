/*
 * Connects the sources to the mixer. StartVoices opens a voice for each playback that has none,
 * and EndFrame then passes on volume, pitch, pan and pause every frame. The listener's static
 * functions are here too and keep their values in the current world's AudioSystem: the setters
 * create one if needed, while the getters fall back to full volume and not paused.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/World.h"

namespace lakeside {

void AudioSystem::SpatialGain(const AudioSource& s, float& gain, float& pan) const {
    gain = s.mute ? 0.f : std::max(0.f, s.volume);
    pan = 0;
    const float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
    AudioListener* l = AudioListener::current();
    // Without a blend, a listener or a position, the plain volume in the centre stands.
    if (blend <= 0 || !l || !s.transform) return;
    Vector3 d = s.transform->position() - l->transform->position();
    float dist = glm::length(d);
    // Gentle roll-off from minDistance, silent past maxDistance.
    float minD = std::max(0.01f, s.minDistance), maxD = std::max(minD + 0.01f, s.maxDistance);
    // Inverse distance: with minDistance 1, a source 4 away plays at a quarter.
    float att = dist <= minD ? 1.f : minD / dist;
    // The last fifth of the range fades to nothing: with maxDistance 60, a source at 54 is halved
    // again.
    att *= Mathf::Clamp01((maxD - dist) / (maxD * 0.2f));
    // The share of the direction that points to the listener's right, -1..1. On top of the
    // listener there is no direction to divide out, so it stays central.
    float side = dist > 1e-4f ? glm::dot(d / dist, l->transform->right()) : 0.f;
    gain *= (1 - blend) + blend * att;
    // Stopping at 0.8 leaves a little sound in the far ear.
    pan = side * blend * 0.8f;
}

void AudioSystem::StartVoices(AudioSource& s) {
    if (!mixer || s.isPaused()) return;
    float gain, pan;
    SpatialGain(s, gain, pan);
    for (auto& p : s.playbacksForBackend()) {
        // Makes repeated calls harmless. If the mixer refuses, the voice stays 0 and the next call
        // tries again.
        if (p.voice) continue;
        Mixer::VoiceParams vp;
        vp.volume = gain * p.volumeScale;
        vp.pitch = s.pitch;
        vp.pan = pan;
        vp.loop = s.loop && !p.oneShot;
        vp.startSeconds = p.position;
        p.voice = mixer->Play(AudioClipLibrary::Get(p.clip), vp);
    }
}

void AudioSystem::EndFrame(World& world) {
    if (!mixer) return;
    mixer->SetMasterVolume(listenerVolume);
    mixer->SetPaused(listenerPaused);
    for (AudioSource* s : world.FindObjectsOfType<AudioSource>()) {
        if (!s->enabled()) continue;
        float gain, pan;
        SpatialGain(*s, gain, pan);
        // Voices that have already ended in the mixer are simply not found there.
        for (auto& p : s->playbacksForBackend())
            if (p.voice) mixer->Update(p.voice, gain * p.volumeScale, s->pitch, pan, s->loop && !p.oneShot);
    }
}

AudioSystem& AudioSystem::Of(World& world) {
    if (auto* a = world.GetSystem<AudioSystem>()) return *a;
    return *world.AddSystem(std::make_unique<AudioSystem>());
}

AudioSystem* AudioSystem::Find() {
    World* w = World::Current();
    return w ? w->GetSystem<AudioSystem>() : nullptr;
}

float AudioListener::volume() {
    auto* a = AudioSystem::Find();
    return a ? a->listenerVolume : 1.f;
}
void AudioListener::SetVolume(float v) {
    if (World* w = World::Current()) AudioSystem::Of(*w).listenerVolume = std::clamp(v, 0.f, 1.f);
}
bool AudioListener::pause() {
    auto* a = AudioSystem::Find();
    return a && a->listenerPaused;
}
void AudioListener::SetPause(bool p) {
    if (World* w = World::Current()) AudioSystem::Of(*w).listenerPaused = p;
}
AudioListener* AudioListener::current() {
    World* w = World::Current();
    if (!w) return nullptr;
    // With several enabled listeners, the first one found is used.
    for (AudioListener* l : w->FindObjectsOfType<AudioListener>())
        if (l->enabled()) return l;
    return nullptr;
}

}  // namespace lakeside
