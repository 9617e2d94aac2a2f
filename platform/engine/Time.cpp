/*
 * Passes clock queries to the current world, or to a fallback clock when there is none, so callers
 * need no check.
 */
#include "platform/engine/Time.h"

#include "platform/engine/World.h"

namespace lakeside {

namespace {
Clock& clk() {
    static Clock none;
    World* w = World::Current();
    return w ? w->clock : none;
}
}  // namespace

// During a fixed step this gives the fixed length, so the same movement code suits FixedUpdate and
// Update.
float Time::deltaTime() { return clk().inFixedStep ? clk().fixedDeltaTime : clk().deltaTime; }
float Time::unscaledDeltaTime() { return clk().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return clk().fixedDeltaTime; }
float Time::time() { return static_cast<float>(clk().inFixedStep ? clk().fixedTime : clk().time); }
float Time::unscaledTime() { return static_cast<float>(clk().unscaledTime); }
float Time::timeScale() { return clk().timeScale; }
// A negative scale becomes 0, so time can stop but not run backwards.
void Time::SetTimeScale(float s) { clk().timeScale = s < 0 ? 0 : s; }
long Time::frameCount() { return clk().frameCount; }

}  // namespace lakeside
