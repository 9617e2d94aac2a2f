#pragma once
#include "platform/engine/WorldSystem.h"
#include "platform/input/InputState.h"

namespace lakeside {

// Owns the world's input state and commits the backend's feed at the start of every frame.
class InputSystem : public WorldSystem {
public:
    // The world's input system, added on first use.
    static InputSystem* Install(World& world);

    InputState state;

    void BeginFrame(World& world) override;
    void SceneUnloaded(World&) override {}
};

}  // namespace lakeside
