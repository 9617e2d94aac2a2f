/*
 * Looks the main player up afresh through ScriptsHandler on each call, so without a hub or player
 * the rig reads as unlocked and a reload does nothing.
 */
#include "world/AnglerRig.h"

#include "fishing/MainPlayer.h"
#include "fishing/ScriptsHandler.h"

namespace lakeside {

namespace {
MainPlayer* Angler() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    return hub ? hub->mainPlayer : nullptr;
}
}  // namespace

bool AnglerRig::IsRigLocked() const {
    MainPlayer* p = Angler();
    return p && p->inventoryButtonLock;
}

void AnglerRig::ReLoadRod() {
    if (MainPlayer* p = Angler()) p->ReLoadRod();
}

}  // namespace lakeside
