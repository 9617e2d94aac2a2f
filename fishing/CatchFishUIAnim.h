#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class Image;
class Text;

// The short "fish on" banner when a fish is hooked: pops in, holds, fades and goes.
class CatchFishUIAnim : public Component {
public:
    Text* label = nullptr;
    Image* strip = nullptr;
    float lifetime = 1.6f;

    void Update() override;

    static constexpr const char* kTemplate = "CatchFishUIAnim";
    static void RegisterTemplate();

private:
    float age_ = 0;
};

}  // namespace lakeside
