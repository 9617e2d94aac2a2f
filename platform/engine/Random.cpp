#include "platform/engine/Random.h"

#include <chrono>
#include <random>

namespace lakeside {

namespace {
struct State {
    uint64_t seed;
    std::mt19937_64 gen;
    State() : seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())), gen(seed) {}
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    state().seed = seed;
    state().gen.seed(seed);
}

uint64_t Random::seed() { return state().seed; }

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Unbiased draw over the width of the range, done in 64 bits so that wide ranges fit.
    uint64_t width = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    uint64_t limit = UINT64_MAX - UINT64_MAX % width;
    uint64_t r;
    do r = state().gen();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r % width));
}

float Random::value() {
    // 24 random bits spread over [0, 1] with both ends reachable.
    uint32_t bits = static_cast<uint32_t>(state().gen() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

Vector2 Random::insideUnitCircle() {
    for (;;) {
        float x = Range(-1.f, 1.f), y = Range(-1.f, 1.f);
        if (x * x + y * y <= 1.f) return {x, y};
    }
}

}  // namespace lakeside
