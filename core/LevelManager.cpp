/*
 * Gives a location scene its own copy of the fish list of its map when the component starts, or an
 * empty list without a game manager or a valid map id.
 */
#include "core/LevelManager.h"

#include "core/GameManager.h"
#include "platform/engine/Log.h"

namespace lakeside {

void LevelManager::Start() { CopyFishList(); }

void LevelManager::CopyFishList() {
    GameManager* gm = GameManager::Instance();
    if (!gm || mapID < 0 || static_cast<size_t>(mapID) >= gm->fishLocation.size()) {
        Log::Error("location scene names map {}, which has no fish list", mapID);
        normalFish.clear();
        return;
    }
    // A copy: later changes here never touch the catalog.
    const auto& source = gm->fishLocation[static_cast<size_t>(mapID)].fishes;
    normalFish.assign(source.begin(), source.end());
}

}  // namespace lakeside
