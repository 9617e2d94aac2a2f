#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

// The gear warning icons: each shows while its strain flag is up. The flags are shared by
// every display and set by the reel panel.
class Warningsinfo : public Component {
public:
    static inline bool isRodWarning = false;
    static inline bool isReelWarning = false;
    static inline bool isLineWarning = false;

    Ref<GameObject> rodImage;
    Ref<GameObject> reelImage;
    Ref<GameObject> lineImage;

    void FixedUpdate() override;
    static void resetAll();
};

}  // namespace lakeside
