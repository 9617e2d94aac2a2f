/*
 * Tests on each physics step whether the angler stands inside the zone's box and opens or closes
 * the panel when the answer changes. inside_ keeps the last answer, and dismissed_ holds back a
 * new panel until the next entry. The panel gets a pointer back to this stage, through which it
 * buys licences and boards or lands the angler.
 */
#include "world/BoatParking.h"

#include <cmath>

#include "core/GameManager.h"
#include "fishing/BoatPlastik.h"
#include "fishing/BoatRules.h"
#include "fishing/MainPlayer.h"
#include "fishing/ScriptsHandler.h"
#include "gameui/MessageBox.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "world/BoatParkingUI.h"
#include "world/MapLocationDetails.h"

namespace lakeside {

bool BoatParking::AnglerInside() const {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub || !hub->mainPlayer) return false;
    // Measured in the zone's own space, so the box turns with it: with half extents 3, 3, 5 a
    // local point (2, 0, -4) is inside and (4, 0, 0) is not.
    Vector3 local = transform->InverseTransformPoint(hub->mainPlayer->transform->position());
    return std::fabs(local.x) <= zoneHalfExtents.x && std::fabs(local.y) <= zoneHalfExtents.y &&
           std::fabs(local.z) <= zoneHalfExtents.z;
}

void BoatParking::FixedUpdate() {
    bool inside = AnglerInside();
    if (inside == inside_) {
        // Tries again while the angler stays inside, because OpenPanel gives up quietly when the
        // canvas or prefab is not there.
        if (inside && !uiCurrentPanel && !dismissed_) OpenPanel();
        return;
    }
    inside_ = inside;
    if (inside) {
        dismissed_ = false;
        OpenPanel();
    } else {
        ClosePanel();
    }
}

void BoatParking::OnDestroy() { ClosePanel(); }

void BoatParking::OpenPanel() {
    if (uiCurrentPanel || !UiPanelPrefab) return;
    GameObject* canvas = gameObject->world().Find("Canvas");
    if (!canvas) return;
    GameObject* panel = UiPanelPrefab.Instantiate(&canvas->transform);
    if (!panel) return;
    uiCurrentPanel = panel;
    // The panel's Start reads this pointer to choose between the offer and the boarding button.
    if (auto* ui = panel->GetComponent<BoatParkingUI>()) ui->boatParking = this;
}

void BoatParking::ClosePanel() {
    if (!uiCurrentPanel) return;
    uiCurrentPanel->world().Destroy(uiCurrentPanel.get());
    uiCurrentPanel = nullptr;
}

void BoatParking::PanelClosed() {
    dismissed_ = true;
    ClosePanel();
}

bool BoatParking::HasLicence() const {
    GameManager* gm = GameManager::Instance();
    return isOneUseLicence || isAllTimeLicence || (gm && gm->_playerData.boatLicence == 1);
}

bool BoatParking::BuyLicence(int id) {
    GameManager* gm = GameManager::Instance();
    int price = BoatRules::LicencePrice(id);
    // A price of 0 ends the purchase before any coins are touched.
    if (!gm || price == 0) return false;
    PlayerData& pd = gm->_playerData;
    if (pd.playerGoldCoins < price) {
        // Said out loud: a press that buys nothing must not look like a dead button.
        gm->BuildMessage(MessageBox::NoMoreCoins, MapLocationDetails::CoinsNeededText(1, price - pd.playerGoldCoins));
        return false;
    }
    if (!pd.SubCoins(1, price)) return false;
    if (id == 1) {
        isAllTimeLicence = true;
        pd.BuyBoatLicence();
    } else {
        // This licence lives only in the component's flag, while id 1 is also written to the
        // player data.
        isOneUseLicence = true;
    }
    return true;
}

void BoatParking::UseBoat() {
    // Landing comes first and asks for no licence. Boarding needs one, and a boat 15 metres off is
    // restarted first while one at 10 is boarded where it lies.
    if (BoardedBoat* aboard = BoardedBoat::Current()) aboard->UnBoardPlayerAt(spawnPlayerTerrain);
    else if (_currentBoat && HasLicence()) {
        // A boat left at another stage is brought back to its own mooring first.
        if (glm::distance(_currentBoat->transform->position(), _currentBoat->startPosition) > kAwayMetres)
            _currentBoat->RestartBoat();
        _currentBoat->BoardPlayer();
    }
    // Closed until the angler comes back into the zone, so a boat drifting by does not reopen it.
    PanelClosed();
}

}  // namespace lakeside
