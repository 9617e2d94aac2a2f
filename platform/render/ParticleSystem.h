#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace lakeside {

// Splashes, rain, sparkles. Simulated on the CPU every frame in every backend, so a headless
// run holds the same particles a window would draw. Its own random stream keeps visual noise
// out of the game's seeded draws.
class ParticleSystem : public Component {
public:
    enum class Shape { Cone, Sphere, Circle };  // cone and circle open along local +y
    enum class Space { Local, World };
    struct Burst {
        float time = 0;
        int count = 10;
    };
    struct Particle {
        Vector3 position{0, 0, 0};
        Vector3 velocity{0, 0, 0};
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
        Color color;
    };

    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;
    float emissionRate = 10;  // particles per second
    std::vector<Burst> bursts;
    float startLifetime = 1;
    float startSpeed = 2;
    float startSize = 0.1f;
    Color startColor{1, 1, 1, 1};
    float randomness = 0.3f;      // spread of speed, size and lifetime, 0..1
    float gravityModifier = 0;    // times 9.81 m/s² downward
    float drag = 0;               // share of speed lost per second
    Shape shape = Shape::Cone;
    float shapeAngle = 25;        // cone half angle, degrees
    float shapeRadius = 0.1f;
    int maxParticles = 1000;
    Space simulationSpace = Space::World;
    float endSize = 1;            // size at death, as a factor of the start size
    float endAlpha = 0;           // alpha at death, as a factor of the start alpha
    bool stretch = false;         // drawn along the velocity (rain)
    std::string texture = "soft";

    void Play();
    // Emission ends; live particles finish unless cleared.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    void Simulate(float dt);

    // Playing from Play until it is stopped, or until a one-shot run is over and empty.
    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;

private:
    float Rand01();
    float Vary(float v);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_ = 0;
};

}  // namespace lakeside
