#pragma once

namespace lakeside {

// What the scene hub hands a freshly opened catch panel.
class IFishCatchPanel {
public:
    virtual ~IFishCatchPanel() = default;
    virtual void SetCatch(int fishId, float fishWeight) = 0;
};

}  // namespace lakeside
