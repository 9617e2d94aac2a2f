#pragma once
#include "platform/engine/Math.h"

namespace lakeside {

// A world system that keeps its world's own window size (the interface's event system does).
// Screen asks for it through this, so the engine needs nothing from the layers above.
class ScreenSizeHolder {
public:
    virtual ~ScreenSizeHolder() = default;
    virtual Vector2 screenSize() const = 0;
    virtual void SetScreenSize(int width, int height) = 0;
};

}  // namespace lakeside
