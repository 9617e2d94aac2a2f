/*
 * Creates the two boat buttons and handles their keys while the angler is aboard. Build wires the
 * clicks to the angler and attaches the component to the angler's own object. From then on Update
 * shows and hides the restart button, while the steering toggle is handed to MainPlayer as
 * VehicleControlButton and not touched here again.
 */
#include "fishing/BoatControls.h"

#include "fishing/MainPlayer.h"
#include "fishing/ScriptsHandler.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace lakeside {

BoatControls* BoatControls::Build(MainPlayer* player, Transform* canvas) {
    using K = UiKit;
    // The click handlers capture a Ref and test it, because the buttons hang on the canvas and not
    // on the angler.
    Ref<MainPlayer> who(player);
    // The toggle is its icon (the angler swaps walking and steering pictures on it), captioned below.
    GameObject* toggleObj = K::Box(canvas, "VehicleControlButton", {60, 150}, {140, 140}, K::Anchor::Right);
    auto* icon = toggleObj->AddComponent<Image>();
    icon->sprite = player->VehicleButtonSprite[0];
    auto* toggle = toggleObj->AddComponent<Button>();
    toggle->onClick.AddListener([who] {
        if (who) who->SetControlBoat();
    });
    K::LocLabel(&toggleObj->transform, "Caption", "BOAT_STEER_TOGGLE", 24, {0, -92}, {260, 40});
    toggleObj->SetActive(false);
    player->VehicleControlButton = toggle->gameObject;

    Button* restart = K::MakeButton(canvas, "RestartBoatButton", "BOAT_RESTART", {30, -40}, {270, 72}, [who] {
        if (who) who->RestartBoat();
    }, K::ButtonStyle::Secondary, K::Anchor::Right);
    restart->gameObject->SetActive(false);
    auto* controls = player->gameObject->AddComponent<BoatControls>();
    controls->player = player;
    controls->restartButton = restart->gameObject;
    return controls;
}

void BoatControls::Update() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    // An angler with inventoryButtonLock set counts as not aboard, which hides the restart button
    // and stops both keys.
    bool aboard = hub && hub->BoardObject && player && !player->inventoryButtonLock;
    if (restartButton && restartButton->activeSelf() != aboard) restartButton->SetActive(aboard);
    // An open window blocks the keys only; the button's visibility has already been settled above.
    if (!aboard || EscapeClose::Top()) return;
    if (Input::GetKeyDown(KeyCode::V)) player->SetControlBoat();
    if (Input::GetKeyDown(KeyCode::R)) player->RestartBoat();
}

}  // namespace lakeside
