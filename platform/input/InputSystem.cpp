/*
 * Finds or adds a world's input system, and steps its input state by unscaled time when a frame
 * begins.
 */
#include "platform/input/InputSystem.h"

#include <memory>

#include "platform/engine/World.h"

namespace lakeside {

InputSystem* InputSystem::Install(World& world) {
    if (auto* s = world.GetSystem<InputSystem>()) return s;
    return world.AddSystem(std::make_unique<InputSystem>());
}

void InputSystem::BeginFrame(World& world) { state.BeginFrame(world.clock.unscaledDeltaTime); }

}  // namespace lakeside
