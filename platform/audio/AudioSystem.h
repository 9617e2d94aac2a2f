#pragma once
#include <memory>

#include "platform/engine/WorldSystem.h"

namespace lakeside {

class AudioSource;
class Mixer;
class World;

// The world's audio: the listener's volume and pause, and, when a backend gives it one, the
// mixer the sources play through. Without a mixer (headless) everything is silent but the
// sources keep their state.
class AudioSystem : public WorldSystem {
public:
    float listenerVolume = 1;
    bool listenerPaused = false;
    std::shared_ptr<Mixer> mixer;

    void EndFrame(World& world) override;
    void SceneUnloaded(World&) override {}

    // Gain and pan of a source for the current listener.
    void SpatialGain(const AudioSource& source, float& gain, float& pan) const;
    void StartVoices(AudioSource& source);

    static AudioSystem& Of(World& world);
    static AudioSystem* Find();  // the current world's, if it has one
};

}  // namespace lakeside
