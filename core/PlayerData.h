#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"

namespace lakeside {

// The player's whole profile: identity, progress, purses, settings, owned gear, licences,
// records, quest progress and the queues of things waiting to be shown.
class PlayerData {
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
        std::string playerID;
        std::string playerName;
        std::string playerCountry;
        int fishID = 0;
        float weight = 0;
        int baitID = 0;
        int mapID = 0;
        CDailyRecords() = default;
        CDailyRecords(std::string id, std::string name, std::string country, int fish, float w, int bait, int map)
            : playerID(std::move(id)), playerName(std::move(name)), playerCountry(std::move(country)), fishID(fish),
              weight(w), baitID(bait), mapID(map) {}
        LK_FIELDS(playerID, playerName, playerCountry, fishID, weight, baitID, mapID)
    };

    struct CDailyRecordsMessage {
        std::string playerID;
        int fishID = 0;
        float weight = 0;
        CDailyRecordsMessage() = default;
        CDailyRecordsMessage(std::string id, int fish, float w) : playerID(std::move(id)), fishID(fish), weight(w) {}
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

    // The stored form of the scalar profile ("PlayerData").
    struct CSaveData {
        std::string playerName;
        int playerID = -1;
        std::string deviceID;
        int playerLevel = 1;
        int playerExp = 0;
        int playerPoints = 0;
        int playerGoldCoins = 0;
        int playerSilverCoins = 0;
        int playerTotalFish = 0;
        float playerTotalFishWeight = 0;
        int playerTotalGoldAwards = 0;
        int playerTotalSilverAwards = 0;
        int playerTotalBronzeAwards = 0;
        float brakeReelValue = 0.8f;
        float speedReelValue = 0.5f;
        int nameChangeCount = 0;
        int boatLicence = 0;
        int boostXP = 0;
        int boostCoins = 0;
        int spinner = 0;
        bool noAds = false;
        int reelType = 0;
        int weight_unit = 0;
        int fish_length_unit = 0;
        int graphicsLevel = 1;
        int terrainLevel = 1;
        int waterLevel = 1;
        int detailsLevel = 1;
        int fogLevel = 1;
        int music = 1;
        int sounds = 1;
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

    // ---- scalars ----
    int timeRecordsReset = 0;
    int currentTimeUnix = 0;
    std::string playerID = "123";
    std::string playerName = "Not logged";
    int playerLevel = 1;
    int playerExp = 0;
    int playerPoints = 0;
    int playerGoldCoins = 0;
    int playerSilverCoins = 0;
    int playerTotalFish = 0;
    float playerTotalFishWeight = 0;
    int playerTotalGoldAwards = 0;
    int playerTotalSilverAwards = 0;
    int playerTotalBronzeAwards = 0;
    float brakeReelValue = 0.8f;
    float speedReelValue = 0.5f;
    int nameChangeCount = 0;
    int boatLicence = 0;
    int boostXP = 0;
    int boostCoins = 0;
    int spinner = 0;
    bool noAds = false;
    int reelType = 0;
    int weight_unit = 0;
    int fish_length_unit = 0;
    int vibration = 1;
    int graphicsLevel = 1;
    int terrainLevel = 1;
    int waterLevel = 1;
    int detailsLevel = 1;
    int fogLevel = 1;
    int music = 1;
    int sounds = 1;

    // The whole profile as one record: the cloud copy's member order.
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

    // Stored keys of the profile.
    static const char* ItemKey(int category);  // null for a category without a list
    static constexpr const char* kDataKey = "PlayerData";
    static constexpr const char* kLicenceKey = "PlayerLicence";
    static constexpr const char* kQuestsKey = "PlayerQuests";
    static constexpr const char* kRecordsKey = "PlayerPersonalRecords";

    // The device identifier written into a new profile's template.
    std::string deviceIdentifier;

private:
    template <class T>
    bool LoadList(const char* key, const std::string& fallback, std::vector<T>& list, bool append);
    template <class T>
    void StoreList(const char* key, const std::vector<T>& list);
};

}  // namespace lakeside
