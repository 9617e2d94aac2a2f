#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// A flash: the image rises to full opacity in 0.2 s, holds about a second, fades out over
// 2.5 s and removes its object.
class FadeUpDown : public Component {
public:
    float cuurAlpha = 0;
    bool isDown = false;

    void Start() override;
    void Update() override;
    void SetDown();

private:
    void Apply();
    bool holdScheduled_ = false;
};

}  // namespace lakeside
