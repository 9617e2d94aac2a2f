/*
 * Applies the rules that change the player's profile and moves that profile between memory and
 * PlayerPrefs. Item, fish, quest and level look-ups go through the shared catalogs, while WithList
 * picks the owned list for a category number, so one piece of code serves every kind of gear.
 * Gear, licence, quest and personal record changes are mostly written out on the spot under their
 * own keys; coins, experience, boosts and fish totals are scalars that wait for SavePlayerData.
 * Loading falls back to new-profile templates when a key is absent or unreadable. Licence, quest
 * and record loads append, so those lists must be empty beforehand.
 */
#include "core/PlayerData.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "core/Catalogs.h"
#include "core/Inventory.h"
#include "core/IOnlineReporter.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/json/JsonHelper.h"
#include "platform/store/PlayerPrefs.h"

namespace lakeside {

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kMessageNoMoreCoinsAddCoins = 1;
constexpr int kMessageLevelRequired = 2;

// Purses and counters saturate instead of wrapping round.
int SatAdd(int a, int b) {
    // The sum is made in 64 bits, so it cannot overflow before the clamp: 2147483647 + 1 stays
    // 2147483647.
    long long r = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX));
}

// The localised text of a key, or the key itself while no language service exists.
std::string T(const std::string& key) {
    if (LanguageManager* lm = LanguageManager::Instance()) return lm->GetText(key);
    return key;
}

void QueueMessage(PlayerData& pd, int type, const std::string& optionText) {
    PlayerData::CMessage m;
    m.messageTypeID = type;
    m.optionText = optionText;
    pd.PlayerMessges.push_back(m);
}

// The catalog entry of an id; null outside the list.
template <class E>
const E* At(const std::vector<E>& list, int id) {
    if (id < 0 || static_cast<size_t>(id) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(id)];
}

// Whole seconds since the Unix epoch. LoadList ends its backup keys with this, so a bad value met
// in a later second does not replace an earlier backup.
std::string Timestamp() {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

}  // namespace

const Catalogs& PlayerData::catalogs() const {
    // One shared empty set stands in until UseCatalogs is called, so callers need no null test. It
    // is static because a reference to it is returned.
    static const Catalogs none;
    return catalogs_ ? *catalogs_ : none;
}

void PlayerData::Notify(const Sprite& icon, const std::string& text) {
    PlayerQuickNotification.push_back({text, icon});
}

// Calls fn with the catalog entry of a gear category; false when there is none.
template <class Fn>
bool PlayerData::WithCatalogEntry(int category, int id, Fn&& fn) const {
    const Catalogs& c = catalogs();
    // The catalogs hold different entry types, so both this lambda and fn are instantiated once
    // per type; fn may only use members that all of them have, or test for them at compile time.
    auto pick = [&](const auto& list) {
        const auto* entry = At(list, id);
        if (entry) fn(*entry);
        return entry != nullptr;
    };
    switch (category) {
        case 0: return pick(c.gameRods);
        case 1: return pick(c.gameReels);
        case 2: return pick(c.gameLines);
        case 3: return pick(c.gameHooks);
        case 4: return pick(c.gameFloats);
        case 5:
        case 6: return pick(c.gameBaits);
        default: return false;
    }
}

// ---------------- economy ----------------

bool PlayerData::AddCoins(int coinsType, int value, bool) {
    if (value <= 0) return false;
    if (coinsType == 1) {
        playerGoldCoins = SatAdd(playerGoldCoins, value);
        Notify(icons.goldCoins, T("ADD_GOLD_COINS") + " +" + std::to_string(value));
    } else if (coinsType == 0) {
        playerSilverCoins = SatAdd(playerSilverCoins, value);
        Notify(icons.silverCoins, T("ADD_SILVER_COINS") + " +" + std::to_string(value));
    }
    return true;
}

// The balance is tested before anything is taken, so a purse never goes below zero: 50 coins can
// pay 50 and leave 0, while 49 stay untouched and the answer is false.
bool PlayerData::SubCoins(int coinsType, int value) {
    if (value <= 0) return false;
    int* purse = coinsType == 1 ? &playerGoldCoins : coinsType == 0 ? &playerSilverCoins : nullptr;
    if (!purse) return true;
    if (*purse < value) return false;
    *purse -= value;
    return true;
}

void PlayerData::AddExp(int value) {
    const std::vector<int>& levelsExp = catalogs().LevelsExp;
    const std::vector<int>& levelPoints = catalogs().LevelsRankingPoints;
    // Levels start at 1 and index the table directly, so entry 0 is no level and a usable table
    // needs at least two entries. With 51 entries the top level is 50.
    if (levelsExp.size() < 2) return;
    const int top = static_cast<int>(levelsExp.size()) - 1;
    // A stored level outside the table (an older, longer table) counts as the top level.
    if (playerLevel < 1) playerLevel = 1;
    if (playerLevel > top) playerLevel = top;
    int total = SatAdd(playerExp, value);
    int need = levelsExp[static_cast<size_t>(playerLevel)];
    // Experience counts from the start of the current level, not over the whole game. With 90
    // stored, 30 added and 100 needed, the total of 120 raises the level and leaves 20.
    if (total < need) {
        playerExp = total;
        return;
    }
    // There is no level above the top one, so a full bar starts again at 0 and brings no ranking
    // points.
    if (playerLevel == top) {
        playerExp = 0;
        return;
    }
    // Read with the level being left, before playerLevel goes up. A points table that is too short
    // gives 0 instead of a read past its end.
    const int* points = At(levelPoints, playerLevel);
    const int gained = points ? *points : 0;
    playerPoints = SatAdd(playerPoints, gained);
    // The server adds what it is sent: the level's points, not the new total (which would count
    // everything earned before once more at every level).
    if (IOnlineReporter* online = IOnlineReporter::Current()) online->SendRankingPoint(gained, false);
    playerLevel += 1;
    playerExp = total - need;
}

// A boost counts only while logged in, and ends at the very second stored in boostXP. The time
// compared is the profile's currentTimeUnix, not a clock read here, so the answer is as fresh as
// that field.
bool PlayerData::CheckXPBoost() const {
    IOnlineReporter* online = IOnlineReporter::Current();
    return online && online->IsLogged() && currentTimeUnix < boostXP;
}

bool PlayerData::CheckCoinsBoost() const {
    IOnlineReporter* online = IOnlineReporter::Current();
    return online && online->IsLogged() && currentTimeUnix < boostCoins;
}

void PlayerData::addBoostXP(int days) {
    // Multiplied in 64 bits first: 30 days are 2592000 seconds, but 30000 days would be
    // 2592000000, which no longer fits an int and is clamped.
    int add = static_cast<int>(std::clamp<long long>(static_cast<long long>(days) * kSecondsPerDay, INT_MIN, INT_MAX));
    // A running boost is extended from its end, otherwise the days count from now. With now at
    // 900000, one more day on a boost ending at 1000000 gives 1086400; without a running boost it
    // gives 986400.
    boostXP = CheckXPBoost() ? SatAdd(boostXP, add) : SatAdd(currentTimeUnix, add);
    Notify(icons.xpBoost, T("ADD_BOOST") + " XP +" + std::to_string(days) + " " + T("DAYS"));
}

void PlayerData::addBoostCoins(int days) {
    int add = static_cast<int>(std::clamp<long long>(static_cast<long long>(days) * kSecondsPerDay, INT_MIN, INT_MAX));
    boostCoins = CheckCoinsBoost() ? SatAdd(boostCoins, add) : SatAdd(currentTimeUnix, add);
    Notify(icons.coinBoost, T("ADD_BOOST") + " COINS +" + std::to_string(days) + " " + T("DAYS"));
}

bool PlayerData::checkPlayerLicense(int mapId) const {
    return std::any_of(PlayerLicense.begin(), PlayerLicense.end(), [&](const CLicense& l) { return l.mapID == mapId; });
}

void PlayerData::AddLicense(int mapId, const std::string& name) {
    // One row per map: a licence already owned causes no second row, save or notification.
    if (checkPlayerLicense(mapId)) return;
    PlayerLicense.push_back({mapId, name});
    SavePlayerLicense();
    Notify(icons.licence, T("ADD_LICENSE") + " " + name);
}

void PlayerData::BuyBoatLicence() {
    // The boat licence is a scalar, not a row of PlayerLicense, so it is stored by SavePlayerData
    // and not by SavePlayerLicense.
    boatLicence = 1;
    Notify(icons.licence, T("ADD_LICENSE") + " " + T("BOAT"));
}

// ---------------- inventory ----------------

int PlayerData::GenerateUniqueId(int itemCategory) const {
    // Draws until the number is free in this category's list. The range starts at 1 because 0
    // marks starter pieces. Ids are unique only within one list, so a piece is identified by
    // category and id together.
    for (;;) {
        int id = Random::Range(1, 2147483640);
        bool taken = false;
        bool hasList = WithList(itemCategory, [&](const auto& list) {
            taken = std::any_of(list.begin(), list.end(), [&](const CItem& it) { return it.uniqueId == id; });
        });
        if (!hasList || !taken) return id;
    }
}

bool PlayerData::AddItem(int itemCategory, int itemID) {
    if (itemCategory < 0 || itemCategory > 6) return true;
    // The empty callback makes this a pure existence test. It must come first, because the
    // catalogs are indexed below without a range check.
    if (!WithCatalogEntry(itemCategory, itemID, [](const auto&) {})) {
        Log::Error("AddItem: no catalog item {} in category {}", itemID, itemCategory);
        return false;
    }
    const Catalogs& c = catalogs();
    const size_t i = static_cast<size_t>(itemID);
    int amount = 1;  // rods, reels and floats
    if (itemCategory == 2) amount = c.gameLines[i].length;  // metres on a new spool
    if (itemCategory == 3) amount = c.gameHooks[i].amount;
    // Natural baits and lures both take their amount from gameBaits, as they share that catalog.
    if (itemCategory >= 5) amount = c.gameBaits[i].amount;
    int uid = GenerateUniqueId(itemCategory);
    WithList(itemCategory, [&](auto& list) {
        // The record type is taken from the list itself, so the same lambda builds a CRods, a
        // CLines or a CBaits.
        typename std::decay_t<decltype(list)>::value_type rec;
        rec.ID = itemID;
        rec.Ilosc = amount;
        rec.uniqueId = uid;
        // 100 is the upper end of the wear range kept by AddSubWearItem. The new piece starts
        // unselected, so the player's current gear stays in use.
        rec.wear = 100;
        rec.isActive = false;
        list.push_back(rec);
    });
    SavePlayerItemsData(itemCategory);
    return true;
}

// All checks come before the purse or the list is touched, so a refused purchase changes no coins
// and no gear. Silver purchases need the level and queue a message on refusal; gold purchases skip
// the level test and fail without a message.
bool PlayerData::BuyItem(int itemCategory, int itemID, int coinsType) {
    if (itemCategory < 0 || itemCategory > 6) return true;
    int level = 1, priceNormal = 0, pricePremium = 0;
    std::string name;
    Sprite image;
    bool known = WithCatalogEntry(itemCategory, itemID, [&](const auto& e) {
        level = e.Level;
        priceNormal = e.PriceNormal;
        pricePremium = e.PricePremium;
        image = e.image;
        name = e.name;
        // Not every catalog type has a language key, so the test is made at compile time. Lures
        // share the bait type and therefore compile this too, but the category check leaves them
        // their plain name.
        if constexpr (requires { e.name_language_key; })
            if (itemCategory == 5) name = T(e.name_language_key);
    });
    if (!known) {
        Log::Error("BuyItem: no catalog item {} in category {}", itemID, itemCategory);
        return false;
    }
    int price = 0;
    if (coinsType == 1) {
        price = pricePremium;
        if (playerGoldCoins < price) return false;
    } else if (coinsType == 0) {
        if (playerLevel < level) {
            QueueMessage(*this, kMessageLevelRequired, std::to_string(level));
            return false;
        }
        price = priceNormal;
        if (playerSilverCoins < price) {
            QueueMessage(*this, kMessageNoMoreCoinsAddCoins, "");
            return false;
        }
    }
    if (price <= 0) return true;
    // Cannot fail here: the price is positive and the balance was tested above. AddItem likewise
    // finds its entry, since the look-up has already succeeded.
    SubCoins(coinsType, price);
    AddItem(itemCategory, itemID);
    Notify(image, T("ADD_ITEM_EQUIP") + " " + name);
    return true;
}

void PlayerData::SubAmountItem(int category, int uniqueId, int value) {
    // Only lines, hooks, floats, baits and lures have an amount that is used up; rods and reels
    // are left alone.
    if (category <= 1 || category > 6) return;
    bool indestructible = false;
    WithList(category, [&](auto& list) {
        for (auto& it : list) {
            if (it.uniqueId != uniqueId) continue;
            bool bp = false;
            WithCatalogEntry(category, it.ID, [&](const auto& e) { bp = e.bulletProff; });
            if (bp) {
                // The return leaves only the lambda, so the flag carries the news out and the save
                // of an unchanged list is skipped.
                indestructible = true;
                return;
            }
            // The amount stops at 0, so taking 5 from 3 leaves 0. The piece stays in the list;
            // taking it out is the job of RemoveItem.
            it.Ilosc = std::max(0, SatAdd(it.Ilosc, -value));
        }
    });
    if (!indestructible) SavePlayerItemsData(category);
}

void PlayerData::AddSubWearItem(int category, int uniqueId, int value) {
    // Natural baits do not wear, but lures do, although both live in PlayerBaits. The caller
    // therefore has to pass 6 for a lure, as 5 is ignored.
    if (category == 5 || category < 0 || category > 6) return;
    WithList(category, [&](auto& list) {
        // A positive value restores and a negative one wears down, within 0 to 100: 95 + 10 gives
        // 100, and 5 - 10 gives 0.
        for (auto& it : list)
            if (it.uniqueId == uniqueId) it.wear = std::clamp(SatAdd(it.wear, value), 0, 100);
    });
    SavePlayerItemsData(category);
}

bool PlayerData::RemoveItem(int itemCategory, int uniqueId) {
    // Starter pieces all carry id 0, so this guard is what keeps them from being removed.
    if (uniqueId == 0) return false;
    bool hasList = WithList(itemCategory, [&](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](const CItem& it) { return it.uniqueId == uniqueId; }),
                   list.end());
    });
    if (hasList) SavePlayerItemsData(itemCategory);
    return true;
}

void PlayerData::SetActiveItem(const std::string& category, int uniqID) {
    // Lures have no word of their own; they are selected as "Bait" because they share that list.
    // An unknown word changes nothing.
    int cat = category == "Rod"     ? 0
              : category == "Reel"  ? 1
              : category == "Line"  ? 2
              : category == "Hook"  ? 3
              : category == "Float" ? 4
              : category == "Bait"  ? 5
                                    : -1;
    if (cat < 0) return;
    WithList(cat, [&](auto& list) {
        // Every piece is rewritten, so the former choice is switched off in the same pass. An id
        // that is not in the list leaves the category with nothing active.
        for (auto& it : list) it.isActive = it.uniqueId == uniqID;
    });
}

// Gives 1 for an active lure and 0 for a natural bait, for no active bait and for an id outside
// the catalog. The first active piece decides.
int PlayerData::GetActiveBaitTypeMethod() const {
    for (const auto& b : PlayerBaits) {
        if (!b.isActive) continue;
        const GameBaits* bait = At(catalogs().gameBaits, b.ID);
        return bait && !bait->isNaturalBait ? 1 : 0;
    }
    return 0;
}

// ---------------- catches and records ----------------

void PlayerData::AddCatchFish(int fishId, float fishWeight, int exp, int coins_value) {
    // AddCoins refuses amounts of zero or less, so a catch without coins shows no coin
    // notification. Records are not checked here; checkPersonalrecords and checkDailyrecords are
    // separate calls.
    AddCoins(0, coins_value, false);
    AddExp(exp);
    AddFishStats(fishId, fishWeight);
}

void PlayerData::AddFishStats(int, float fishWeight) {
    playerTotalFish = SatAdd(playerTotalFish, 1);
    playerTotalFishWeight += fishWeight;
}

namespace {
int ActiveBaitId(const PlayerData& pd) {
    if (pd.PlayerBaits.empty()) return 0;
    int uid = Inventory::getUniqueIdActiveItem(pd, ItemCategory::Baits);
    int index = Inventory::getIndexFormUniqueId(pd, ItemCategory::Baits, uid);
    return pd.PlayerBaits[static_cast<size_t>(index)].ID;
}
}  // namespace

// Keeps one row per fish. A first catch is stored without a notification; later ones must be
// strictly heavier to replace the row, so an equal weight keeps the old map and bait.
void PlayerData::checkPersonalrecords(int fish_id, float fish_weight) {
    CPersonalRecords candidate{fish_id, fish_weight, CurrentLocationInfo.mapID, ActiveBaitId(*this)};
    for (auto& rec : PlayerPersonalRecords) {
        if (rec.fishID != fish_id) continue;
        if (fish_weight > rec.weight) {
            rec = candidate;
            if (const GameFish* fish = At(catalogs().gameFish, fish_id))
                Notify(fish->image, T("NEW_PERSONAL_RECORD") + " " + T(fish->name_language_key));
            SavePersonalRecords();
        }
        // Leaves even when the record stands, otherwise the code below would add a second row for
        // the same fish.
        return;
    }
    PlayerPersonalRecords.push_back(candidate);
    SavePersonalRecords();
}

void PlayerData::checkDailyrecords(int fish_id, float fish_weight) {
    // The downloaded list only filters what is worth sending and is not changed here. Against a
    // record of 4.2, a fish of 4.2 stays local and one of 4.3 is sent; a fish with no row is
    // always worth sending.
    for (const auto& rec : DailyRecords) {
        if (rec.fishID != fish_id) continue;
        if (!(fish_weight > rec.weight)) return;
        break;
    }
    if (IOnlineReporter* online = IOnlineReporter::Current())
        online->sendFishForDailyRecord(fish_id, fish_weight, ActiveBaitId(*this), CurrentLocationInfo.mapID);
}

// ---------------- quests ----------------

bool PlayerData::checkIsQuestTaskReached(int questID, int taskID) const {
    return std::any_of(PlayerQuest.begin(), PlayerQuest.end(), [&](const CPlayerQuest& q) {
        return q.questID == questID && q.taskID == taskID && q.isReched;
    });
}

bool PlayerData::checkQuestReached(int questID) const {
    const GameQuests* quest = At(catalogs().gameQuests, questID);
    if (!quest) return false;
    // Every task in the catalog must have a reached row. A quest without tasks therefore counts as
    // reached, while an unknown quest id does not.
    for (const auto& task : quest->tasks)
        if (!checkIsQuestTaskReached(questID, task.taskID)) return false;
    return true;
}

void PlayerData::TaskQuestReached(int questID, int taskID) {
    PlayerQuest.push_back({questID, taskID, true});
    SavePlayerQuests();
}

// ---------------- persistence ----------------

const char* PlayerData::ItemKey(int category) {
    // Baits and lures share one key as they share one list, which is why the loops over all gear
    // stop at 5.
    switch (category) {
        case 0: return "PlayerRods";
        case 1: return "PlayerReels";
        case 2: return "PlayerLines";
        case 3: return "PlayerHooks";
        case 4: return "PlayerFloats";
        case 5:
        case 6: return "PlayerBaits";
        default: return nullptr;
    }
}

template <class T>
void PlayerData::StoreList(const char* key, const std::vector<T>& list) {
    PlayerPrefs::SetString(key, JsonHelper::ToJson(list));
}

// Reads a stored list. A stored text that is not JSON of its shape is kept under a backup
// key and the key's new-profile value is used instead, so one bad value never stops the
// other loads (nor lets the next save overwrite the rest of the profile with defaults).
template <class T>
bool PlayerData::LoadList(const char* key, const std::string& fallback, std::vector<T>& list, bool append) {
    // A missing key yields the fallback, which is how a new profile gets its first contents. With
    // an empty fallback the list is left as it was and the result is false.
    std::string text = PlayerPrefs::GetString(key, fallback);
    if (text.empty()) return false;
    // Parsed into a temporary first, so text that fails halfway leaves the caller's list
    // untouched.
    std::vector<T> items;
    try {
        items = JsonHelper::FromJson<T>(text);
    } catch (const JsonError& e) {
        std::string backup = std::string(key) + ".corrupt-" + Timestamp();
        PlayerPrefs::SetString(backup, text);
        Log::Error("stored '{}' is not valid ({}); kept it under '{}' and used the new-profile value", key, e.what(),
                   backup);
        // Quests and records have no new-profile value, so the bad key is deleted; otherwise each
        // later load would fail on it again and make another backup.
        if (fallback.empty()) {
            PlayerPrefs::DeleteKey(key);
            return false;
        }
        PlayerPrefs::SetString(key, fallback);
        // This parse is outside the try, so a fallback must be valid JSON of the same shape. The
        // templates are, since ToJson builds them from the same fields.
        items = JsonHelper::FromJson<T>(fallback);
    }
    if (!append) list.clear();
    list.insert(list.end(), items.begin(), items.end());
    return true;
}

void PlayerData::StartPlayerData() {
    Log::Info("Start game - loading player data");
    LoadAllPlayerDataFromPrefs();
}

void PlayerData::LoadAllPlayerDataFromPrefs() {
    LoadPlayerData();
    LoadPlayerLicenses();
    LoadPlayerPersonalRecords();
    LoadPlayerQuests();
    for (int c = 0; c <= 5; ++c) LoadPlayerItemsData(c);
}

void PlayerData::SaveAllPlayerDataToPrefs() {
    SavePlayerData();
    for (int c = 0; c <= 5; ++c) SavePlayerItemsData(c);
    SavePlayerLicense();
    SavePlayerQuests();
    SavePersonalRecords();
}

void PlayerData::LoadPlayerData() {
    std::vector<CSaveData> items;
    if (!LoadList(kDataKey, getDataTemplate(), items, false)) return;
    // An empty array is valid JSON and passes LoadList, but front() on it would be undefined
    // behaviour.
    if (items.empty()) {
        Log::Error("stored '{}' holds no profile record; keeping the profile in memory", kDataKey);
        return;
    }
    // playerID and deviceID are not read back (see CSaveData).
    static_cast<ScalarProfile&>(*this) = items.front();
}

void PlayerData::SavePlayerData() {
    // The single record is wrapped in an array because LoadPlayerData reads a list and takes its
    // first element.
    PlayerPrefs::SetString(kDataKey, JsonHelper::ToJson(std::vector<CSaveData>{CSaveData(*this)}));
}

void PlayerData::LoadPlayerItemsData(int category) {
    const char* key = ItemKey(category);
    if (!key) return;
    std::string tmpl = getItemTemplate(category);
    WithList(category, [&](auto& list) { LoadList(key, tmpl, list, false); });
}

void PlayerData::SavePlayerItemsData(int category) {
    const char* key = ItemKey(category);
    if (!key) return;
    WithList(category, [&](const auto& list) { StoreList(key, list); });
}

// Appends, unlike the gear loads, which replace their list. Loading twice without clearing would
// double every row.
void PlayerData::LoadPlayerLicenses() { LoadList(kLicenceKey, getLicenseTemplate(), PlayerLicense, true); }
void PlayerData::SavePlayerLicense() { StoreList(kLicenceKey, PlayerLicense); }
void PlayerData::LoadPlayerQuests() { LoadList(kQuestsKey, "", PlayerQuest, true); }
void PlayerData::SavePlayerQuests() { StoreList(kQuestsKey, PlayerQuest); }
void PlayerData::LoadPlayerPersonalRecords() { LoadList(kRecordsKey, "", PlayerPersonalRecords, true); }
void PlayerData::SavePersonalRecords() { StoreList(kRecordsKey, PlayerPersonalRecords); }

std::string PlayerData::getDataTemplate() const {
    CSaveData d;
    // CSaveData starts with an empty name, so the default has to be set here for a new profile.
    d.playerName = kDefaultPlayerName;
    d.deviceID = deviceIdentifier;
    return JsonHelper::ToJson(std::vector<CSaveData>{d});
}

std::string PlayerData::getLicenseTemplate() const {
    // A new profile already owns the licence for map 0.
    return JsonHelper::ToJson(std::vector<CLicense>{{0, "Poland"}});
}

std::string PlayerData::getItemTemplate(int category) const {
    if (category < 0 || category > 6) return "";
    // In member order: catalog entry 0, 150 metres for a line or 1 of anything else, id 0 for a
    // starter piece, full wear value, and active, so a new player has gear selected.
    CItem starter{0, category == 2 ? 150 : 1, 0, 100, true};
    return JsonHelper::ToJson(std::vector<CItem>{starter});
}

// Storage is reset first and memory is then loaded from it, so both end up with the same values.
void PlayerData::ResetGameProfile() {
    PlayerPrefs::DeleteKey("PrivatePolicy");
    PlayerPrefs::SetString(kDataKey, getDataTemplate());
    PlayerPrefs::SetString(kLicenceKey, getLicenseTemplate());
    PlayerPrefs::DeleteKey(kQuestsKey);
    PlayerPrefs::DeleteKey(kRecordsKey);
    for (int c = 0; c <= 5; ++c) PlayerPrefs::SetString(ItemKey(c), getItemTemplate(c));
    // Rebuild the profile in memory too, or the next periodic save would write the old
    // values back over the fresh ones.
    PlayerLicense.clear();
    // These three loads append, so rows left in the lists would outlive the reset. The gear lists
    // need no clearing because their loads replace them.
    PlayerQuest.clear();
    PlayerPersonalRecords.clear();
    LoadAllPlayerDataFromPrefs();
    Log::Info("profile reset");
}

}  // namespace lakeside
