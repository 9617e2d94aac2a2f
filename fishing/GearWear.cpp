// Gear wear and breakage: overload damage to the rod, reel and line, and the wear of hooks,
// floats and lures on hooking.
#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "core/Inventory.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/Log.h"

namespace lakeside {

namespace {

// Holds copies, so the uid, catalog id and unit count stay readable after the item is worn or
// removed. With found false the other fields mean nothing.
struct ActiveGear {
    bool found = false;
    int uid = 0;
    int catalogId = 0;
    int wear = 0;
    int units = 0;
};

// Takes the first active entry of the category's list. Without a game manager, or with nothing
// active, it returns the default value, so callers test found before using the uid.
ActiveGear Active(ItemCategory category) {
    ActiveGear g;
    GameManager* gm = GameManager::Instance();
    if (!gm) return g;
    gm->_playerData.WithList(ToInt(category), [&](const auto& list) {
        for (const auto& it : list)
            if (it.isActive) {
                g = {true, it.uniqueId, it.ID, it.wear, it.Ilosc};
                return;
            }
    });
    return g;
}

// The catalog id doubles as the index into the catalog. An id outside it counts as not
// bulletproof: in a catalog of 5 entries, ids -1 and 5 both give false.
template <class C>
bool BulletProofIn(const C& catalog, int id) {
    return id >= 0 && static_cast<size_t>(id) < catalog.size() && catalog[static_cast<size_t>(id)].bulletProff;
}

// Baits and lures fall to the default, so a worn-out one gets no mending here.
bool BulletProof(ItemCategory category, int id) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    switch (category) {
        case ItemCategory::Rods: return BulletProofIn(gm->gameRods, id);
        case ItemCategory::Reels: return BulletProofIn(gm->gameReels, id);
        case ItemCategory::Lines: return BulletProofIn(gm->gameLines, id);
        case ItemCategory::Hooks: return BulletProofIn(gm->gameHooks, id);
        case ItemCategory::Floats: return BulletProofIn(gm->gameFloats, id);
        default: return false;
    }
}

// The baits and lures keep their wear under the lures' category.
int WearCategory(ItemCategory category) {
    return ToInt(category == ItemCategory::Baits ? ItemCategory::Lures : category);
}

// Wear of the active piece; the baits and lures keep theirs under category 6.
int Wear(ItemCategory category, int uid, int value, const char* name) {
    // There is no null check here: the damage methods test the game manager before they call this,
    // and a new caller must do the same.
    GameManager* gm = GameManager::Instance();
    gm->_playerData.AddSubWearItem(WearCategory(category), uid, value);
    if (value < 0) Log::Debug("-1 sub weear {}", name);
    // The wear is read back after the change. A uid that is not in the list leaves 0, which the
    // callers take as worn out.
    int wear = 0;
    gm->_playerData.WithList(ToInt(category), [&](const auto& list) {
        for (const auto& it : list)
            if (it.uniqueId == uid) wear = it.wear;
    });
    return wear;
}

// The destroyed piece goes; the category's starter piece is put back on the rig. The starter
// itself cannot be removed, so it comes back mended instead of staying broken on the rig.
void Remove(ItemCategory category, int uid) {
    GameManager* gm = GameManager::Instance();
    // RemoveItem returning false is the sign that the piece stayed, so its wear is raised by 100
    // instead.
    if (!gm->_playerData.RemoveItem(ToInt(category), uid)) gm->_playerData.AddSubWearItem(WearCategory(category), uid, 100);
    Inventory::SetEquipItemActive(gm->_playerData, category, 0);
}

MainPlayer* Angler() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    return hub ? hub->mainPlayer : nullptr;
}

Rod* CurrentRod() {
    MainPlayer* p = Angler();
    return p ? p->currentRodHandle : nullptr;
}

void ResetFishView() {
    if (MainPlayer* p = Angler()) p->ResetFishView();
}

void Rebuild() {
    if (MainPlayer* p = Angler()) p->ReLoadRod();
}

void Report(ItemCategory category, const std::string& option = "") {
    if (GameManager* gm = GameManager::Instance()) gm->BuildMessageDamageItem(ToInt(category), option);
}

// Rod and reel: one point per overload period; at 0 the piece is destroyed.
void OverloadDamage(ItemCategory category, const char* name) {
    ActiveGear g = Active(category);
    if (!g.found || !GameManager::Instance()) return;
    // Above zero the hit costs just the point: the fish stays on, and nothing is reported or
    // rebuilt. A piece at wear 1 drops to 0 and goes on below.
    if (Wear(category, g.uid, -1, name) > 0) return;
    bool bullet = BulletProof(category, g.catalogId);
    if (bullet) {
        // A bulletproof piece stays in the list and on the rig, so it gets 100 points back and the
        // player loses the fish instead of the gear.
        Wear(category, g.uid, 100, name);
        if (Rod* rod = CurrentRod()) rod->CutTheFish();
    } else {
        Remove(category, g.uid);
    }
    // This has to come before Rebuild. It destroys the fish through the current rod, and Rebuild
    // replaces that rod, after which the old fish could no longer be reached from the handle.
    ResetFishView();
    Report(category);
    if (!bullet) Rebuild();
}

}  // namespace

void ReelRollPanel::add_damegeRod() {
    // The timer is set before any check, so it is set even when no active rod is found.
    rodWarningTimer = 1;
    OverloadDamage(ItemCategory::Rods, "Rod");
}

void ReelRollPanel::add_damegeReel() {
    reelWarningTimer = 1;
    OverloadDamage(ItemCategory::Reels, "Reel");
}

// Unlike the rod and reel, the line costs the player the fish on each hit, not just on the last.
// From wear 3 the first hit leaves 2, reports the damage and cuts the fish; the hit that reaches 0
// mends or removes the line.
void ReelRollPanel::add_damegeLine() {
    ActiveGear g = Active(ItemCategory::Lines);
    if (!g.found || !GameManager::Instance()) return;
    bool removed = false;
    if (Wear(ItemCategory::Lines, g.uid, -1, "Line") > 0) {
        Report(ItemCategory::Lines);
        if (Rod* rod = CurrentRod()) rod->CutTheFish();
    } else {
        bool bullet = BulletProof(ItemCategory::Lines, g.catalogId);
        if (bullet) Wear(ItemCategory::Lines, g.uid, 100, "Line");
        else {
            Remove(ItemCategory::Lines, g.uid);
            removed = true;
        }
        LanguageManager* lm = LanguageManager::Instance();
        // Without a language manager the message shows the text key itself.
        Report(ItemCategory::Lines, lm ? lm->GetText("LINE_DESTROYED") : std::string("LINE_DESTROYED"));
        if (bullet)
            if (Rod* rod = CurrentRod()) rod->CutTheFish();
    }
    ResetFishView();
    // A mended line is still on the rig, so the rod is rebuilt just after a removal.
    if (removed) Rebuild();
}

// Hooks come in packs, so a worn-out hook uses up one unit before the item itself goes. With 5
// units at wear 1, a hit leaves 4 units with 100 points added, and the rod is not rebuilt.
void ReelRollPanel::add_damegeHook() {
    ActiveGear g = Active(ItemCategory::Hooks);
    if (!g.found || !GameManager::Instance()) return;
    if (Wear(ItemCategory::Hooks, g.uid, -1, "Hook") > 0) return;
    bool removed = false;
    // The count was copied before the hit; 1 means the last hook of the pack, which is mended if
    // bulletproof and removed otherwise.
    if (g.units == 1) {
        if (BulletProof(ItemCategory::Hooks, g.catalogId)) Wear(ItemCategory::Hooks, g.uid, 100, "Hook");
        else {
            Remove(ItemCategory::Hooks, g.uid);
            removed = true;
        }
    } else {
        // A fresh hook from the pack.
        GameManager::Instance()->_playerData.SubAmountItem(ToInt(ItemCategory::Hooks), g.uid, 1);
        Wear(ItemCategory::Hooks, g.uid, 100, "Hook");
    }
    ResetFishView();
    Report(ItemCategory::Hooks);
    if (removed) Rebuild();
}

// Hits above zero wear pass silently. At zero a bulletproof float is mended in place, while any
// other is replaced by the starter and the rod rebuilt.
void ReelRollPanel::add_damegeFloat() {
    ActiveGear g = Active(ItemCategory::Floats);
    if (!g.found || !GameManager::Instance()) return;
    if (Wear(ItemCategory::Floats, g.uid, -1, "Float") > 0) return;
    bool bullet = BulletProof(ItemCategory::Floats, g.catalogId);
    if (bullet) Wear(ItemCategory::Floats, g.uid, 100, "Float");
    else Remove(ItemCategory::Floats, g.uid);
    ResetFishView();
    Report(ItemCategory::Floats);
    if (!bullet) Rebuild();
}

void ReelRollPanel::add_damegeLure() {
    ActiveGear g = Active(ItemCategory::Baits);
    GameManager* gm = GameManager::Instance();
    if (!g.found || !gm) return;
    int wear = Wear(ItemCategory::Baits, g.uid, -1, "Lure");
    // Natural bait still loses the point above but is not removed for wear here. The range check
    // comes first because the catalog id is used as an index.
    bool natural = g.catalogId >= 0 && static_cast<size_t>(g.catalogId) < gm->gameBaits.size() &&
                   gm->gameBaits[static_cast<size_t>(g.catalogId)].isNaturalBait;
    if (wear > 0 || natural) return;
    Remove(ItemCategory::Baits, g.uid);
    ResetFishView();
    // The piece is found and removed under Baits but reported under Lures, so the message names
    // the lures' category.
    Report(ItemCategory::Lures);
    Rebuild();
}

}  // namespace lakeside
