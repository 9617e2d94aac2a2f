#pragma once
#include <memory>
#include <string>
#include <vector>

namespace lakeside {

// A sound in memory: mono float samples in -1..1.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.f; }
};

}  // namespace lakeside
