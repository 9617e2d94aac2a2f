#pragma once

namespace lakeside {

// The world's notion of time. Scaled time drives the game; real time drives fades.
class Clock {
public:
    float deltaTime = 0;          // scaled frame time; the fixed step inside FixedUpdate
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333333f;
    float timeScale = 1;
    double time = 0;              // scaled seconds since the world started
    double fixedTime = 0;
    double unscaledTime = 0;      // real seconds since the world started
    long frameCount = 0;
    bool inFixedStep = false;
    bool inFrame = false;         // between the start and the end of World::Step
};

}  // namespace lakeside
