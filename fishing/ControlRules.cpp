#include "fishing/ControlRules.h"

namespace lakeside {

ControlOutcome ApplyControlRules(const ControlFrame& f) {
    ControlOutcome out;
    out.look = f.captured || f.rightHeld;
    if (!f.inPlayView) {
        // A window or a landed fish wants the pointer.
        out.release = f.captured;
        out.look = f.rightHeld && !f.captured;
        return out;
    }
    if (f.captured) {
        if (f.freeKeyDown) {
            out.release = true;
            out.look = f.rightHeld;
            out.showHint = true;
        } else if (f.leftDown) {
            if (f.castReady) out.castPress = true;
            else if (f.waitingForBite) out.strike = true;
        }
        if (f.leftUp && f.castHeldByMouse) out.castRelease = true;
    } else {
        // The click that captures is only that: it casts nothing.
        if (f.leftDown && !f.pointerOverUi) {
            out.capture = true;
            out.look = true;
        } else {
            out.showHint = true;
        }
        // A cast started with the mouse before the pointer was let go still ends on release.
        if (f.leftUp && f.castHeldByMouse) out.castRelease = true;
    }
    // Space reels; on a real bite it strikes instead.
    if (f.spaceDown && f.waitingForBite && f.biting) out.strike = true;
    return out;
}

}  // namespace lakeside
