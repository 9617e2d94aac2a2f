#pragma once

namespace lakeside {

// A trip's tracker (quest, tournament, private match) that counts landed fish. The catch
// panel finds it by its object's name in the scene.
class ICatchTracker {
public:
    virtual ~ICatchTracker() = default;
    virtual void OnFishCaught(int fishId, float fishWeight) = 0;
};

}  // namespace lakeside
