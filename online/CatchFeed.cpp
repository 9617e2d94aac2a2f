/*
 * Adds one row per catch to a feed and keeps the deque of rows in step with the scene objects. The
 * deque runs from oldest to newest, while the rows on screen stand newest first. A row leaves when
 * newer ones push it out or when its own timer ends.
 */
#include "online/CatchFeed.h"

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"

namespace lakeside {

void CatchFeed::Add(World& world, GameObject* feedObject, std::deque<Ref<GameObject>>& rows, int maxRows,
                    const std::string& playerName, int fishID, float weight) {
    GameManager* gm = GameManager::Instance();
    if (!feedObject || !gm) return;
    using K = UiKit;
    using A = UiKit::Anchor;
    Transform* feed = &feedObject->transform;
    // Rows destroyed by their timer test as empty here. They go first, so that they don't count
    // towards maxRows and push out a live row.
    std::erase_if(rows, [](const Ref<GameObject>& r) { return !r; });
    while (static_cast<int>(rows.size()) >= maxRows) {
        world.Destroy(rows.front().get());
        rows.pop_front();
    }
    GameObject* row = K::ListRow(feed, "Catch", 52);
    rows.push_back(row);
    row->transform.SetAsFirstSibling();
    K::Rect(&row->transform, "Back", {0, 0}, {440, 52}, UiKit::Palette::Strip, Sprite("ui/panel"));
    // A fish id outside the table leaves out the icon and the name, so the row shows the weight
    // alone.
    if (fishID >= 0 && size_t(fishID) < gm->gameFish.size()) {
        K::Icon(&row->transform, "Fish", gm->gameFish[size_t(fishID)].image, {8, 0}, {64, 44}, A::Left);
        K::Label(&row->transform, "Text",
                 playerName + " - " + GameManager::GetText(gm->gameFish[size_t(fishID)].name_language_key), 20, {80, 0},
                 {250, 48}, TextAnchor::MiddleLeft, UiKit::Palette::TextMain, A::Left);
    }
    K::Label(&row->transform, "Weight", gm->ConvertWeight(weight), 22, {8, 0}, {110, 48}, TextAnchor::MiddleRight,
             UiKit::Palette::Accent, A::Right);
    world.Destroy(row, 12.f);
}

}  // namespace lakeside
