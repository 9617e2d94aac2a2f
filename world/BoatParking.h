#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace lakeside {

class BoatPlastik;

// A landing stage's zone: walking (or rowing) into it opens the boat panel, leaving it
// closes the panel. The stage sells the boat licence and boards or lands the angler.
class BoatParking : public Component {
public:
    BoatPlastik* _currentBoat = nullptr;
    static constexpr float kAwayMetres = 12;  // a boat further from its mooring is fetched back
    Template UiPanelPrefab;
    Ref<GameObject> uiCurrentPanel;
    bool isOneUseLicence = false;
    bool isAllTimeLicence = false;
    Vector3 zoneHalfExtents{3, 3, 5};   // about the zone's own origin and axes
    Transform* spawnPlayerTerrain = nullptr;  // where an angler landing here steps ashore

    void FixedUpdate() override;
    void OnDestroy() override;

    bool HasLicence() const;
    // id 0 for this visit, 1 for good; false (with a message when coins are short) if not bought.
    bool BuyLicence(int id);
    // Lands the angler here from whichever boat they are in, or boards this stage's boat.
    void UseBoat();
    // The player closed the panel: it stays closed until the angler leaves the zone.
    void PanelClosed();
    bool AnglerInside() const;

private:
    void OpenPanel();
    void ClosePanel();
    bool inside_ = false;
    bool dismissed_ = false;
};

}  // namespace lakeside
