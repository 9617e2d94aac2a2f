#pragma once
#include "platform/engine/Math.h"

namespace lakeside {

class Camera;

// Whether the water's mirror image drawn for one view may be shown again for the next: only
// for the same camera and water, the same picture size and lens, at most for as many frames
// as the quality level allows, and only while the eye has barely moved, so the kept picture
// is never seen to lag behind a step or a turn.
struct MirrorKeep {
    struct View {
        const Camera* camera = nullptr;
        Vector3 position{0}, forward{0, 0, 1}, up{0, 1, 0};
        Matrix4 proj{1.f};
        float waterLevel = 0;
        int width = 0, height = 0;  // of the mirror's picture
    };
    static constexpr float kMove = 0.03f;     // metres
    static constexpr float kTurn = 0.99996f;  // the cosine of half a degree

    // `shown`: frames the picture has been shown; `frames`: how many the level allows.
    static bool StillServes(const View& drawn, const View& now, int shown, int frames);
};

}  // namespace lakeside
