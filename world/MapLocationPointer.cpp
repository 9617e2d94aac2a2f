/*
 * Keeps a map pin's look in step with the player's licence and opens the details panel for its
 * place. Enabling the pin looks for the LocationMap among its parents if none is set, then picks
 * icon and colour. Showing the details instantiates the panel beside the pin and hands it the map
 * id, this pin and the scene.
 */
#include "world/MapLocationPointer.h"

#include "core/GameManager.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "world/LocationMap.h"
#include "world/MapLocationDetails.h"

#include "ads/AdsManager.h"

namespace lakeside {

void MapLocationPointer::OnEnable() {
    if (!mainScene) mainScene = gameObject->GetComponentInParent<LocationMap>();
    if (mainScene) CheckLicenseAndUnlock();
}

void MapLocationPointer::CheckLicenseAndUnlock() {
    GameManager* gm = GameManager::Instance();
    // Two icons are needed because a held licence reads index 1; with fewer, the pin keeps its
    // present look.
    if (!gm || !pointerImage || pointerIcons.size() < 2) return;
    bool held = gm->_playerData.checkPlayerLicense(mapID);
    pointerImage->sprite = pointerIcons[held ? 1 : 0];
    // The pin's colour says the same for sprites drawn as plain shapes.
    pointerImage->color = held ? Color(0.35f, 0.82f, 0.42f, 1) : Color(0.85f, 0.35f, 0.3f, 1);
}

void MapLocationPointer::ShowLocationDetails() {
    if (world().FindObjectOfType<MapLocationDetails>(true)) return;  // one panel at a time
    Transform* parent = transform->parent();
    GameObject* panel = panelDetailsPrefab.Instantiate(parent);
    if (!panel) return;
    if (auto* details = panel->GetComponent<MapLocationDetails>()) {
        details->mapId = mapID;
        details->mapLocationPointer = this;
        details->mainScene = mainScene;
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->ManualyShowAds();
}

}  // namespace lakeside
