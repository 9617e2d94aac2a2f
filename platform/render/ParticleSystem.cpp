/*
 * Simulates particles on the CPU: Update passes the frame time to Simulate, which moves and
 * expires live particles, then emits new ones from bursts and the steady rate through Emit. Play
 * and Stop only set the flags and clocks that Simulate reads, so particles already alive keep
 * ageing after a plain Stop.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace lakeside {

namespace {
std::atomic<uint64_t> g_seed{0x9e3779b97f4a7c15ull};
}

float ParticleSystem::Rand01() {
    // Seeded on the first draw. The shifts and xors below would turn a zero state into zero for
    // ever, so the lowest bit is forced on.
    if (rng_ == 0) rng_ = (g_seed += 0x9e3779b97f4a7c15ull) | 1;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return float(rng_ >> 40) / float(1ull << 24);
}

float ParticleSystem::Vary(float v) { return v * (1.f + Mathf::Clamp01(randomness) * (Rand01() * 2.f - 1.f)); }

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Calling Play while emission runs changes nothing; after it has ended, the clock restarts and
    // live particles stay.
    if (!playing_ || !emitting_) {
        time_ = 0;
        emitDebt_ = 0;
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const bool world = simulationSpace == Space::World && transform;
    // Particles beyond the cap are dropped, not held back for later.
    for (int i = 0; i < count && int(particles_.size()) < std::max(0, maxParticles); ++i) {
        Particle p;
        Vector3 dir(0, 1, 0), pos(0);
        switch (shape) {
            case Shape::Cone: {
                // The square root spreads points evenly over the disc instead of crowding the
                // centre. Position and direction share r, so a particle at the centre goes
                // straight up and one at the rim leans by the full shapeAngle.
                float a = Rand01() * Mathf::PI * 2, r = std::sqrt(Rand01());
                float spread = std::tan(Mathf::Clamp(shapeAngle, 0.f, 89.f) * Mathf::Deg2Rad) * r;
                dir = glm::normalize(Vector3(std::cos(a) * spread, 1, std::sin(a) * spread));
                pos = Vector3(std::cos(a), 0, std::sin(a)) * (shapeRadius * r);
                break;
            }
            case Shape::Sphere: {
                float z = Rand01() * 2 - 1, a = Rand01() * Mathf::PI * 2, s = std::sqrt(std::max(0.f, 1 - z * z));
                dir = Vector3(s * std::cos(a), z, s * std::sin(a));
                pos = dir * (shapeRadius * std::cbrt(Rand01()));
                break;
            }
            case Shape::Circle: {
                float a = Rand01() * Mathf::PI * 2;
                dir = glm::normalize(Vector3(std::cos(a), 0.35f, std::sin(a)));
                pos = Vector3(std::cos(a), 0, std::sin(a)) * shapeRadius;
                break;
            }
        }
        p.velocity = dir * Vary(startSpeed);
        p.position = pos;
        // The transform is applied once, at birth, so world-space particles do not follow the
        // object afterwards.
        if (world) {
            p.position = transform->TransformPoint(pos);
            p.velocity = transform->TransformDirection(p.velocity);
        }
        p.lifetime = std::max(0.01f, Vary(startLifetime));
        p.size = std::max(0.f, Vary(startSize));
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what is alive first, so new particles start at their birth point.
    const Vector3 gravity(0, -9.81f * gravityModifier, 0);
    // With drag 2 and a step of 0.1 s, 0.8 of the velocity is kept. The floor at zero stops a long
    // step from reversing the motion.
    const float keep = std::max(0.f, 1.f - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (emitting_) {
        const float before = time_;
        time_ += dt;
        const float cycle = duration > 0 ? duration : 1e9f;
        const float t1 = looping ? time_ : std::min(time_, cycle);
        // Bursts whose moment in their loop cycle falls in [before, t1); a one-shot also takes
        // one set at its very end.
        for (const Burst& b : bursts) {
            // Covers each cycle the step touches. With duration 5 and a step from 4.9 to 5.2, k
            // runs over 0 and 1, and a burst set at 0.1 fires at 5.1.
            long k0 = looping ? long(std::floor(before / cycle)) : 0, k1 = looping ? long(std::floor(t1 / cycle)) : 0;
            for (long k = k0; k <= k1; ++k) {
                float bt = float(k) * cycle + b.time;
                if ((bt >= before && bt < t1) || (!looping && bt >= before && bt <= t1 && t1 >= cycle)) Emit(b.count);
            }
        }
        float emitTime = t1 - before;
        if (emitTime > 0) {
            // Carries the fraction over between steps: at 10 per second and 0.016 s steps, each
            // adds 0.16, so the first particle comes on the seventh step.
            emitDebt_ += emissionRate * emitTime;
            int n = int(emitDebt_);
            emitDebt_ -= float(n);
            Emit(n);
        }
        if (!looping && time_ >= cycle) emitting_ = false;
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace lakeside
