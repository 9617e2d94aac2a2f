#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

// Sizes its element to what its layout group needs (a list's content grows with its rows).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };  // MinSize fits like PreferredSize
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace lakeside
