#pragma once

namespace lakeside {

class GameObject;
class Transform;
class World;

// Builds the boats of the landing stages and the premium motor boat: hull, seat, oars or
// outboard, camera, sounds, spray and animator, with their controllers and sounds registered.
class BoatModels {
public:
    enum class Kind { Rowing, Motor, Premium };
    static GameObject* Build(World& w, Kind kind, Transform* parent = nullptr);
    // The rowing and motor animator controllers and the oar and engine sounds.
    static void RegisterShared();
};

}  // namespace lakeside
