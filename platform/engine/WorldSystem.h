#pragma once

namespace lakeside {

class World;

// An engine service stepped by the world (physics, user interface, input, audio, rendering).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame(World&) {}          // before the fixed steps: read input
    virtual void FixedStep(World&, float) {}    // after FixedUpdate: physics and contacts
    virtual void BeforeUpdate(World&) {}        // user-interface events
    virtual void EndFrame(World&) {}            // after LateUpdate: draw, mix
    virtual void ObjectDestroyed(World&, class GameObject*) {}
    virtual void SceneUnloaded(World&) {}
};

}  // namespace lakeside
