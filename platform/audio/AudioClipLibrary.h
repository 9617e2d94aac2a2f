#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace lakeside {

// The game's sounds, synthesised rather than shipped: "click", "plunk", "splash",
// "splash_big", "reel", "drag", "thunder", "footstep", "rain", "coins", "bell",
// "ambient_lake" and "menu_music" (the last two loop without a seam). Each is made once, on
// first use or by SynthesiseAll at start-up; the same name always gives the same samples.
class AudioClipLibrary {
public:
    static constexpr int kSampleRate = 44100;
    static std::shared_ptr<const AudioClip> Get(const std::string& name);  // null if unknown
    static const std::vector<std::string>& Names();
    static void SynthesiseAll();
    // Game code may add its own clips (or replace one) by name.
    static void Register(std::shared_ptr<const AudioClip> clip);
};

}  // namespace lakeside
