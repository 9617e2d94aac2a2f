#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/PlayerId.h"
#include "core/ProfileIcons.h"
#include "core/ScalarProfile.h"
#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

struct Catalogs;

// The player's whole profile: identity, progress, purses, settings, owned gear, licences,
// records, quest progress and the queues of things waiting to be shown.
class PlayerData : public ScalarProfile {
public:
    // ---- records ----

    // One owned piece of gear. uniqueId 0 marks a starter piece, which is never removed.
    struct CItem {
        int ID = 0;
        int Ilosc = 0;
        int uniqueId = 0;
        int wear = 100;
        bool isActive = false;
        LK_FIELDS(ID, Ilosc, uniqueId, wear, isActive)
        bool operator==(const CItem&) const = default;
    };
    struct CRods : CItem {};
    struct CReels : CItem {};
    struct CLines : CItem {};
    struct CHooks : CItem {};
    struct CFloats : CItem {};
    struct CBaits : CItem {};

    struct CLicense {
        int mapID = 0;
        std::string name;
        LK_FIELDS(mapID, name)
        bool operator==(const CLicense&) const = default;
    };

    struct CPersonalRecords {
        int fishID = 0;
        float weight = 0;
        int map_id = 0;
        int baitId = 0;
        LK_FIELDS(fishID, weight, map_id, baitId)
        bool operator==(const CPersonalRecords&) const = default;
    };

    struct CPlayerQuest {
        int questID = 0;
        int taskID = 0;
        bool isReched = false;
        LK_FIELDS(questID, taskID, isReched)
        bool operator==(const CPlayerQuest&) const = default;
    };

    struct CMessage {
        int messageTypeID = 0;
        std::string optionText;
        int damegeItemCategoryID = 0;
        int OutOfAmountItemCategoryID = 0;
        int newItemID = 0;
        int oldItemID = 0;
        LK_FIELDS(messageTypeID, optionText, damegeItemCategoryID, OutOfAmountItemCategoryID, newItemID, oldItemID)
    };

    struct CQuickNotification {
        std::string Text;
        Sprite Image;
        LK_FIELDS(Text, Image)
    };

    struct CDailyRecords {
        PlayerId playerID;
        std::string playerName;
        std::string playerCountry;
        int fishID = 0;
        float weight = 0;
        int baitID = 0;
        int mapID = 0;
        CDailyRecords() = default;
        CDailyRecords(PlayerId id, std::string name, std::string country, int fish, float w, int bait, int map)
            : playerID(std::move(id)), playerName(std::move(name)), playerCountry(std::move(country)), fishID(fish),
              weight(w), baitID(bait), mapID(map) {}
        LK_FIELDS(playerID, playerName, playerCountry, fishID, weight, baitID, mapID)
    };

    struct CDailyRecordsMessage {
        PlayerId playerID;
        int fishID = 0;
        float weight = 0;
        CDailyRecordsMessage() = default;
        CDailyRecordsMessage(PlayerId id, int fish, float w) : playerID(std::move(id)), fishID(fish), weight(w) {}
        LK_FIELDS(playerID, fishID, weight)
    };

    // How the current trip was entered.
    struct CCurrentLocation {
        enum LocationType { Start = 0, Normal = 1, Quest = 2, Tournament = 3, PrivateTournament = 4 };
        enum WeatherType { Clear = 0, CloudySun = 1, CloudyRain = 2, CloudyStorm = 3 };
        enum DayType { Sunset = 0, Noon = 1, Dusk = 2 };
        int mapID = 0;
        LocationType locationType = Start;
        WeatherType weatherType = Clear;
        DayType dayType = Noon;
        int questID = 0;
        int taskID = 0;
        int tournamentID = 0;
        int typeID = 0;
        int entryFee = 0;
        int timeStart = 0;
        int timeDuration = 0;
        int methodFishing = 0;
        LK_FIELDS(mapID, locationType, weatherType, dayType, questID, taskID, tournamentID, typeID, entryFee,
                  timeStart, timeDuration, methodFishing)
    };

    // The stored form of the scalar profile ("PlayerData"), in its stored member order.
    struct CSaveData : ScalarProfile {
        // Not the player's id: stored profiles have always carried the number -1 here and
        // no version reads it back, since the id (a text) lives in memory only. Every save
        // keeps writing -1 so a stored profile's text never changes.
        int playerID = -1;
        // The device's identifier in a new profile's template; empty in every save.
        std::string deviceID;

        // A stored record without a name reads as an empty name.
        CSaveData() { playerName.clear(); }
        explicit CSaveData(const ScalarProfile& scalars) : ScalarProfile(scalars) {}

        LK_FIELDS(playerName, playerID, deviceID, playerLevel, playerExp, playerPoints, playerGoldCoins,
                  playerSilverCoins, playerTotalFish, playerTotalFishWeight, playerTotalGoldAwards,
                  playerTotalSilverAwards, playerTotalBronzeAwards, brakeReelValue, speedReelValue, nameChangeCount,
                  boatLicence, boostXP, boostCoins, spinner, noAds, reelType, weight_unit, fish_length_unit,
                  graphicsLevel, terrainLevel, waterLevel, detailsLevel, fogLevel, music, sounds)
    };

    // ---- lists ----
    std::vector<CRods> PlayerRods;
    std::vector<CReels> PlayerReels;
    std::vector<CLines> PlayerLines;
    std::vector<CBaits> PlayerBaits;
    std::vector<CHooks> PlayerHooks;
    std::vector<CFloats> PlayerFloats;
    std::vector<CLicense> PlayerLicense;
    std::vector<CPersonalRecords> PlayerPersonalRecords;
    std::vector<CPlayerQuest> PlayerQuest;
    std::vector<CMessage> PlayerMessges;
    std::vector<CQuickNotification> PlayerQuickNotification;
    CCurrentLocation CurrentLocationInfo;
    std::vector<CDailyRecordsMessage> DailyRecordsMessages;
    std::vector<CDailyRecords> DailyRecords;

    // ---- in memory only (the stored scalars come from ScalarProfile) ----
    int timeRecordsReset = 0;
    int currentTimeUnix = 0;
    PlayerId playerID = "123";
    int vibration = 1;  // kept by the settings under its own key

    // The whole profile as one record: the cloud copy's member order, stored scalars included.
    LK_FIELDS(PlayerRods, PlayerReels, PlayerLines, PlayerBaits, PlayerHooks, PlayerFloats, PlayerLicense,
              PlayerPersonalRecords, PlayerQuest, PlayerMessges, PlayerQuickNotification, CurrentLocationInfo,
              DailyRecordsMessages, DailyRecords, timeRecordsReset, currentTimeUnix, playerID, playerName,
              playerLevel, playerExp, playerPoints, playerGoldCoins, playerSilverCoins, playerTotalFish,
              playerTotalFishWeight, playerTotalGoldAwards, playerTotalSilverAwards, playerTotalBronzeAwards,
              brakeReelValue, speedReelValue, nameChangeCount, boatLicence, boostXP, boostCoins, spinner, noAds,
              reelType, weight_unit, fish_length_unit, vibration, graphicsLevel, terrainLevel, waterLevel,
              detailsLevel, fogLevel, music, sounds)

    // ---- economy ----
    bool AddCoins(int coinsType, int value, bool saveData);
    bool SubCoins(int coinsType, int value);
    void AddExp(int value);
    void addBoostXP(int days);
    void addBoostCoins(int days);
    bool CheckXPBoost() const;
    bool CheckCoinsBoost() const;
    void AddLicense(int mapId, const std::string& name);
    bool checkPlayerLicense(int mapId) const;
    void BuyBoatLicence();

    // ---- inventory ----
    bool AddItem(int itemCategory, int itemID);
    bool BuyItem(int itemCategory, int itemID, int coinsType);
    void SubAmountItem(int category, int uniqueId, int value);
    void AddSubWearItem(int category, int uniqueId, int value);
    bool RemoveItem(int itemCategory, int uniqueId);
    void SetActiveItem(const std::string& category, int uniqID);
    int GenerateUniqueId(int itemCategory) const;
    int GetActiveBaitTypeMethod() const;
    // Calls fn with the owned list of a category (5 and 6 share the baits); false for a
    // category without a list.
    template <class Fn>
    bool WithList(int category, Fn&& fn) {
        switch (category) {
            case 0: fn(PlayerRods); return true;
            case 1: fn(PlayerReels); return true;
            case 2: fn(PlayerLines); return true;
            case 3: fn(PlayerHooks); return true;
            case 4: fn(PlayerFloats); return true;
            case 5:
            case 6: fn(PlayerBaits); return true;
            default: return false;
        }
    }
    template <class Fn>
    bool WithList(int category, Fn&& fn) const {
        return const_cast<PlayerData*>(this)->WithList(category, [&](auto& list) { fn(std::as_const(list)); });
    }

    // ---- catches and records ----
    void AddCatchFish(int fishId, float fishWeight, int exp, int coins_value);
    void AddFishStats(int fishId, float fishWeight);
    void checkPersonalrecords(int fish_id, float fish_weight);
    void checkDailyrecords(int fish_id, float fish_weight);

    // ---- quests ----
    bool checkQuestReached(int questID) const;
    bool checkIsQuestTaskReached(int questID, int taskID) const;
    void TaskQuestReached(int questID, int taskID);

    // ---- persistence ----
    void StartPlayerData();  // logs the start and loads everything
    void LoadAllPlayerDataFromPrefs();
    // Writes every stored key at once (the scalar profile, each gear list, licences, quests, records).
    void SaveAllPlayerDataToPrefs();
    void LoadPlayerData();
    void SavePlayerData();
    void LoadPlayerItemsData(int category);
    void SavePlayerItemsData(int category);
    void LoadPlayerLicenses();
    void SavePlayerLicense();
    void LoadPlayerQuests();
    void SavePlayerQuests();
    void LoadPlayerPersonalRecords();
    void SavePersonalRecords();
    std::string getDataTemplate() const;
    std::string getLicenseTemplate() const;
    std::string getItemTemplate(int category) const;
    void ResetGameProfile();

    // The name of a new profile (shown in the player's language until changed).
    static constexpr const char* kDefaultPlayerName = "Player";
    // Stored keys of the profile.
    static const char* ItemKey(int category);  // null for a category without a list
    static constexpr const char* kDataKey = "PlayerData";
    static constexpr const char* kLicenceKey = "PlayerLicence";
    static constexpr const char* kQuestsKey = "PlayerQuests";
    static constexpr const char* kRecordsKey = "PlayerPersonalRecords";

    // The device identifier written into a new profile's template.
    std::string deviceIdentifier;

    // The game content the rules look items, fish, quests and levels up in. The game-state
    // object hands in its own; without any, every look-up finds nothing.
    void UseCatalogs(const Catalogs& catalogs) { catalogs_ = &catalogs; }
    const Catalogs& catalogs() const;
    ProfileIcons icons;

private:
    template <class T>
    bool LoadList(const char* key, const std::string& fallback, std::vector<T>& list, bool append);
    template <class T>
    void StoreList(const char* key, const std::vector<T>& list);
    template <class Fn>
    bool WithCatalogEntry(int category, int id, Fn&& fn) const;
    void Notify(const Sprite& icon, const std::string& text);

    const Catalogs* catalogs_ = nullptr;
};

}  // namespace lakeside
