/*
 * Copies three static flags onto their icons every fixed step, and touches none of them unless all
 * three references are set.
 */
#include "gameui/Warningsinfo.h"

#include "platform/engine/GameObject.h"

namespace lakeside {

void Warningsinfo::FixedUpdate() {
    if (!rodImage || !reelImage || !lineImage) return;
    rodImage->SetActive(isRodWarning);
    reelImage->SetActive(isReelWarning);
    lineImage->SetActive(isLineWarning);
}

void Warningsinfo::resetAll() {
    isRodWarning = false;
    isReelWarning = false;
    isLineWarning = false;
}

}  // namespace lakeside
