#pragma once
#include <string>

namespace lakeside {

// The scalar part of the player's profile that is stored under "PlayerData", declared once:
// PlayerData is one of these plus what lives in memory only, and the stored record
// (PlayerData::CSaveData) is one of these plus two members no version reads back. Members
// are in their stored order.
struct ScalarProfile {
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
    int graphicsLevel = 1;
    int terrainLevel = 1;
    int waterLevel = 1;
    int detailsLevel = 1;
    int fogLevel = 1;
    int music = 1;
    int sounds = 1;
};

}  // namespace lakeside
