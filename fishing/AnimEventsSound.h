#pragma once
#include <array>
#include <string>
#include "platform/engine/Component.h"

namespace lakeside {

class AudioSource;

// The rod's swish sounds, played from the hand animations.
class AnimEventsSound : public Component {
public:
    std::array<std::string, 2> audioClip{"drag", "reel"};  // swish, lift with a fish
    AudioSource* audioSource = nullptr;

    void Awake() override;
    void OnAnimationEvent(const std::string& eventName) override;

private:
    void PlayClip(int clip, float volume, float pitch);
};

}  // namespace lakeside
