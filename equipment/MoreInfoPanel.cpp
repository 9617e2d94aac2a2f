/*
 * Shows the details of one piece in the view that belongs to its category. The caller sets the
 * context fields first and then calls showDetailsInfo; FillView turns that context into title,
 * rows, fish and prices, and fails when there is nothing to show. In the equipment screen the
 * context is a uniqueId looked up in the owned list, and the details take the place of the tile
 * list. In the shop itemID is used directly. currentOpenWindow holds the view on display, or null.
 */
#include "equipment/MoreInfoPanel.h"

#include "core/GameManager.h"
#include "core/Inventory.h"
#include "equipment/GearRules.h"
#include "equipment/ItemDetailsView.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
void SetShown(GameObject* g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}
std::string Caption(const char* key) { return LanguageManager::ToUpper(GameManager::GetText(key)); }
}  // namespace

void MoreInfoPanel::OnEnable() {
    if (infoType == InfoType::Equipment) hideDetailsInfo();
}

bool MoreInfoPanel::FillView(ItemDetailsView* view) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !view || !hasContext) return false;
    // Points into the player's own list, so it is used within this call only and not kept.
    const PlayerData::CItem* owned = nullptr;
    if (infoType == InfoType::Equipment) {
        gm->_playerData.WithList(currentCategory, [&](const auto& list) {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].uniqueId == uniqueId) {
                    owned = &list[i];
                    // Index and catalog id are refreshed from the match, as the piece may have
                    // moved within the list.
                    indexItem = static_cast<int>(i);
                    itemID = list[i].ID;
                    return;
                }
        });
        if (!owned) return false;  // the piece is gone
    }
    std::string title = GearRules::NameOf(*gm, currentCategory, itemID);
    // Natural baits take their title from a language key when they have one. A negative itemID
    // turns into a huge number in the cast and so fails the size test.
    if (currentCategory == 5 && static_cast<size_t>(itemID) < gm->gameBaits.size() &&
        !gm->gameBaits[static_cast<size_t>(itemID)].name_language_key.empty())
        title = GameManager::GetText(gm->gameBaits[static_cast<size_t>(itemID)].name_language_key);
    view->Fill(title, GearRules::ImageOf(*gm, currentCategory, itemID),
               GearRules::Details(*gm, currentCategory, itemID, owned, [gm](float kg) { return gm->ConvertWeight(kg); }));
    if (currentCategory == 5 || currentCategory == 6) view->putFishInfo(GearRules::FishIcons(*gm, itemID));
    GearRules::Price price;
    const bool priced = GearRules::PriceOf(*gm, currentCategory, itemID, price);
    view->SetPrices(infoType == InfoType::Shop && priced, price.silver, price.gold);
    return true;
}

void MoreInfoPanel::showDetailsInfo() {
    if (currentOpenWindow) SetShown(currentOpenWindow->gameObject, false);
    if (infoType == InfoType::Equipment) {
        // A second press in the equipment screen closes the details. The shop skips this branch,
        // so each selection there fills the view anew.
        if (up) {
            hideDetailsInfo();
            return;
        }
        up = true;
    }
    if (currentCategory < 0 || currentCategory > 6) return;
    ItemDetailsView* view = views[static_cast<size_t>(currentCategory)].get();
    if (!FillView(view)) {
        currentOpenWindow = nullptr;
        up = false;
        return;
    }
    currentOpenWindow = view;
    SetShown(view->gameObject, true);
    if (infoType == InfoType::Equipment) {
        SetShown(equipmentList.get(), false);
        if (buttonMoreInfoText) buttonMoreInfoText->text = Caption("HIDE_INFO");
    }
}

void MoreInfoPanel::hideDetailsInfo() {
    // With no view open this does nothing, which lets OnEnable call it freely.
    if (!currentOpenWindow) return;
    up = false;
    SetShown(currentOpenWindow->gameObject, false);
    SetShown(equipmentList.get(), true);
    currentOpenWindow = nullptr;
    if (buttonMoreInfoText) buttonMoreInfoText->text = Caption("MORE_INFO");
}

void MoreInfoPanel::RefreshOpenView() {
    ItemDetailsView* open = currentOpenWindow.get();
    if (!open) return;
    ItemDetailsView* view =
        currentCategory >= 0 && currentCategory <= 6 ? views[static_cast<size_t>(currentCategory)].get() : nullptr;
    // The context may have moved to another category since the view was opened, so the old view is
    // hidden before the new one takes over.
    if (view != open) SetShown(open->gameObject, false);
    if (!FillView(view)) {
        hideDetailsInfo();
        return;
    }
    currentOpenWindow = view;
    SetShown(view->gameObject, true);
}

// A uniqueId counts only together with its list. With a context of category 5, a report of the
// same id under 6 still clears it, while one under category 2 does not.
void MoreInfoPanel::ForgetPiece(int category, int gone) {
    if (infoType != InfoType::Equipment || !hasContext || uniqueId != gone) return;
    // Baits and lures share one owned list.
    const bool sameList = category == currentCategory || ((category == 5 || category == 6) &&
                                                          (currentCategory == 5 || currentCategory == 6));
    if (!sameList) return;
    hideDetailsInfo();
    hasContext = false;
    itemID = indexItem = 0;
}

// Unlike hideDetailsInfo, this leaves the equipment list and the button caption as they are.
void MoreInfoPanel::ClearContext() {
    hasContext = false;
    if (currentOpenWindow) {
        SetShown(currentOpenWindow->gameObject, false);
        currentOpenWindow = nullptr;
    }
    up = false;
}

}  // namespace lakeside
