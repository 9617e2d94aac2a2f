#pragma once

namespace lakeside {

// What the gear screens need from the angler of a location: whether the rod is in use (cast
// out, fighting) and a rebuild of the rod from the equipped gear. The location registers one
// while it exists; in the menu Current() is null.
class IAnglerRig {
public:
    static IAnglerRig* Current() { return current; }

    virtual bool IsRigLocked() const = 0;
    virtual void ReLoadRod() = 0;

protected:
    ~IAnglerRig() = default;
    static void Register(IAnglerRig* rig) { current = rig; }
    static void Unregister(IAnglerRig* rig) {
        if (current == rig) current = nullptr;
    }

private:
    static inline IAnglerRig* current = nullptr;
};

}  // namespace lakeside
