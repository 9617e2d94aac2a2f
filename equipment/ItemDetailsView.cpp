/*
 * Writes one piece's details into a prepared layout. Fill sets title and picture and rebuilds the
 * rows, putFishInfo rebuilds the fish icons, and SetPrices shows or hides the price block. The
 * three are independent of each other, and the caller picks those that suit the category. Widgets
 * that are not assigned are skipped.
 */
#include "equipment/ItemDetailsView.h"

#include "core/GameManager.h"
#include "equipment/EquipmentLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

void ItemDetailsView::Fill(const std::string& title, const Sprite& image, const std::vector<GearRules::DetailLine>& lines) {
    if (titleText) titleText->text = title;
    if (itemImage) itemImage->sprite = image;
    // The old rows go first, so a repeated Fill replaces the list instead of adding to it.
    EquipmentLayout::Clear(rowsContent.get());
    if (!rowsContent) return;
    for (const auto& line : lines) {
        std::string label = GameManager::GetText(line.labelKey);
        // A fraction of 0 still draws an empty bar; a negative one, such as the default -1, gives
        // a text row.
        if (line.fraction >= 0) {
            EquipmentLayout::DetailBar(&rowsContent->transform, label, line.fraction);
        } else {
            // A value that names a language key reads in the player's language.
            std::string value = !line.value.empty() && line.value[0] == '@' ? GameManager::GetText(line.value.substr(1))
                                                                           : line.value;
            EquipmentLayout::DetailRow(&rowsContent->transform, label, value);
        }
    }
}

void ItemDetailsView::putFishInfo(const std::vector<int>& fishIds) {
    EquipmentLayout::Clear(fishListContent.get());
    GameManager* gm = GameManager::Instance();
    if (!fishListContent || !gm) return;
    for (int id : fishIds) {
        // An id outside the fish catalog is skipped and the rest still show; the negative test
        // must come before the cast to an unsigned index.
        if (id < 0 || static_cast<size_t>(id) >= gm->gameFish.size()) continue;
        const GameFish& f = gm->gameFish[static_cast<size_t>(id)];
        EquipmentLayout::FishIcon(&fishListContent->transform, f.image, GameManager::GetText(f.name_language_key));
    }
}

void ItemDetailsView::SetPrices(bool shown, int silver, int gold) {
    if (prices && prices->activeSelf() != shown) prices->SetActive(shown);
    if (!shown) return;
    if (prizeSilverText) prizeSilverText->text = std::to_string(silver);
    if (prizeGoldText) prizeGoldText->text = std::to_string(gold);
}

}  // namespace lakeside
