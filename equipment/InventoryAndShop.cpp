/*
 * Runs a window with two panels, one per Mode value, and pauses the location's quest time while
 * the window object is enabled. Open finds the window in the current world, activates it and
 * leaves the rest to SelectMode, which records the mode, shows its panel and tints the buttons.
 * Close deactivates the object, and OnDisable then lets the quest time run again. FixedUpdate
 * copies the coin counts from the player data into the two texts.
 */
#include "equipment/InventoryAndShop.h"

#include <string>

#include "core/GameManager.h"
#include "core/ILocationSession.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

void InventoryAndShop::OnEnable() {
    if (ILocationSession* s = ILocationSession::Current()) s->SetQuestTimePaused(true);
}

void InventoryAndShop::OnDisable() {
    if (gameObject->isPendingDestroy()) return;  // the location goes with it
    if (ILocationSession* s = ILocationSession::Current()) s->SetQuestTimePaused(false);
}

void InventoryAndShop::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const std::string silver = std::to_string(gm->_playerData.playerSilverCoins);
    const std::string gold = std::to_string(gm->_playerData.playerGoldCoins);
    // The text is assigned only when the string differs, so an unchanged purse is left alone.
    if (silverText && silverText->text != silver) silverText->text = silver;
    if (goldText && goldText->text != gold) goldText->text = gold;
}

void InventoryAndShop::SelectMode(Mode mode) {
    current_mode = mode;
    for (size_t i = 0; i < Contents.size(); ++i) {
        // Panels and buttons share the Mode value as index: for Shop (1) Contents[0] goes off and
        // Contents[1] on.
        const bool on = i == static_cast<size_t>(mode);
        if (Contents[i] && Contents[i]->activeSelf() != on) Contents[i]->SetActive(on);
        if (modeButtons[i]) modeButtons[i]->color = on ? Color(1, 1, 1, 1) : modeButtonUnSelectedColor;
    }
}

void InventoryAndShop::Close() { gameObject->SetActive(false); }

InventoryAndShop* InventoryAndShop::Find() {
    World* w = World::Current();
    return w ? w->FindObjectOfType<InventoryAndShop>(true) : nullptr;
}

bool InventoryAndShop::Open(Mode mode) {
    InventoryAndShop* window = Find();
    if (!window) return false;
    // The other mode's panel is shut first, so opening builds only what shows.
    for (size_t i = 0; i < window->Contents.size(); ++i)
        if (window->Contents[i] && i != static_cast<size_t>(mode)) window->Contents[i]->SetActive(false);
    window->gameObject->SetActive(true);
    window->gameObject->transform.SetAsLastSibling();
    window->SelectMode(mode);
    return true;
}

}  // namespace lakeside
