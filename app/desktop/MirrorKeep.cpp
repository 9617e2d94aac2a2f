/*
 * Compares the view a picture was drawn for with the present one, exact matches first, then the
 * small movements.
 */
#include "app/desktop/MirrorKeep.h"

namespace lakeside {

bool MirrorKeep::StillServes(const View& drawn, const View& now, int shown, int frames) {
    if (shown >= frames || !drawn.camera || drawn.camera != now.camera) return false;
    if (drawn.waterLevel != now.waterLevel || drawn.proj != now.proj) return false;
    if (drawn.width != now.width || drawn.height != now.height) return false;
    // The dot products are cosines only for unit vectors; testing up as well catches a roll.
    return glm::length(now.position - drawn.position) < kMove && glm::dot(now.forward, drawn.forward) > kTurn &&
           glm::dot(now.up, drawn.up) > kTurn;
}

}  // namespace lakeside
