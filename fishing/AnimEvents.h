#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// On a hand model: the hand animations call the angler back through it.
class AnimEvents : public Component {
public:
    void OnAnimationEvent(const std::string& eventName) override;
    void ThrowRod();
    void OpenCablong();
    void CablongSound();
    void GetFish();
    void TakeFish();
};

}  // namespace lakeside
