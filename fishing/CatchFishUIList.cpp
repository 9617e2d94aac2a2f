/*
 * Shows catches as rows in a list, with a picture, a name and a weight for each. The list template
 * looks up the row template when a list is built, and AddItem then makes one row from it per call.
 * Both templates must therefore be registered before a list is built.
 */
#include "fishing/CatchFishUIList.h"

#include <mutex>

#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "gameui/UiKit.h"

namespace lakeside {

// Runs after AddItem has filled the row and repeats its move to the top.
void FishMessageCatchItem::Start() { transform->SetAsFirstSibling(); }

void FishMessageCatch::Start() {
    transform->SetAsFirstSibling();
    transform->SetSiblingIndex(4);
}

// Returns the new row, or null when the list content, the row template or the game manager is
// missing, so callers must check the result.
FishMessageCatchItem* FishMessageCatch::AddItem(int fishId, float weight, const std::string& playerName) {
    GameManager* gm = GameManager::Instance();
    if (!listContent || !itemPrefab || !gm) return nullptr;
    GameObject* row = itemPrefab.Instantiate(listContent);
    auto* item = row ? row->GetComponent<FishMessageCatchItem>() : nullptr;
    if (!item) return nullptr;
    // The id is an index into gameFish; a negative or too large one leaves the empty sprite the
    // row was built with, while name and weight are still filled in.
    if (item->fishImage && fishId >= 0 && static_cast<size_t>(fishId) < gm->gameFish.size())
        item->fishImage->sprite = gm->gameFish[static_cast<size_t>(fishId)].image;
    if (item->playerNameText) item->playerNameText->text = playerName;
    if (item->weightText) item->weightText->text = gm->ConvertWeight(weight);
    // Newest on top at once, not only from its first frame.
    row->transform.SetAsFirstSibling();
    return item;
}

void FishMessageCatch::RegisterTemplates() {
    static std::once_flag once;
    // Repeated calls register nothing more, even from several threads.
    std::call_once(once, [] {
        Template::Register(Template(kItemTemplate, [](World&, Transform* parent) {
            GameObject* row = UiKit::ListRow(parent, "FishMessageCatchItem", 44);
            UiKit::Rect(&row->transform, "Back", {0, 0}, {300, 44}, UiKit::Palette::Row);
            auto* item = row->AddComponent<FishMessageCatchItem>();
            item->fishImage = UiKit::Icon(&row->transform, "Fish", Sprite(), {-110, 0}, {70, 36});
            item->playerNameText = UiKit::Label(&row->transform, "Player", "", 18, {10, 0}, {150, 40},
                                                TextAnchor::MiddleLeft);
            item->weightText = UiKit::Label(&row->transform, "Weight", "", 18, {110, 0}, {90, 40},
                                            TextAnchor::MiddleRight, UiKit::Palette::Accent);
            return row;
        }));
        Template::Register(Template(kTemplate, [](World&, Transform* parent) {
            GameObject* box = UiKit::Box(parent, "FishMessageCatch", {170, -260}, {320, 300}, UiKit::Anchor::TopLeft);
            auto* list = box->AddComponent<FishMessageCatch>();
            list->listContent = &UiKit::List(&box->transform, "List", {0, 0}, {320, 300}, 4)->transform;
            list->itemPrefab = Template::Find(kItemTemplate);
            return box;
        }));
    });
}

}  // namespace lakeside
