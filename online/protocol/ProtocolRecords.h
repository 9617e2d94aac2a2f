#pragma once
#include <cstdint>
#include <string>

#include "platform/json/Record.h"

// The payload records of the game's protocol. Member names and order are the wire format.
namespace lakeside::protocol {

// Sent by the game.
struct PlayerLoginData {
    std::string playerID, playerName, platform, playerCountry;
    // The account's secret from USER_LOGIN_SECRET; empty at an account's first login. Peers
    // that do not know the member ignore it.
    std::string secret;
    LK_FIELDS(playerID, playerName, platform, playerCountry, secret)
};

// A cloud slot request. name is the saved game's name ("PlayerData").
struct CloudGameRequest {
    std::string name;
    LK_FIELDS(name)
};

// Writes a cloud slot: data is the whole profile record as JSON text.
struct CloudGameSave {
    std::string name, description, data;
    LK_FIELDS(name, description, data)
};

struct PlayerDataStorage {
    std::string playerId, playerName;
    int rangingPoints = 0, playerlevel = 0, playerExp = 0, silverCoins = 0, goldCoins = 0, totalFish = 0;
    float totalFishWeight = 0;
    int boostXp = 0, boostCoins = 0, spinner = 0;
    // Grows by one with every snapshot the game makes, online or not; the server keeps the
    // latest, so at login the newer copy wins. 0 from games that do not count.
    int snapshotVersion = 0;
    LK_FIELDS(playerId, playerName, rangingPoints, playerlevel, playerExp, silverCoins, goldCoins, totalFish,
              totalFishWeight, boostXp, boostCoins, spinner, snapshotVersion)
};

struct SendFishData {
    std::string playerID;
    int fishID = 0;
    float weight = 0;
    int baitID = 0, mapID = 0;
    LK_FIELDS(playerID, fishID, weight, baitID, mapID)
};

struct GetTournamentData {
    int tournamentID = 0;
    std::string playerID;
    LK_FIELDS(tournamentID, playerID)
};

struct JoinTournamentData {
    int tournamentID = 0;
    std::string playerID, playerName, playerCountry;
    int coinsType = 0, coinsValue = 0;
    LK_FIELDS(tournamentID, playerID, playerName, playerCountry, coinsType, coinsValue)
};

struct TournamentFishData {
    std::string playerID, playerName;
    int tournamentID = 0, typeID = 0, fishID = 0;
    float weight = 0;
    LK_FIELDS(playerID, playerName, tournamentID, typeID, fishID, weight)
};

struct GetRankingData {
    int offset = 0, itemsLimit = 0;
    LK_FIELDS(offset, itemsLimit)
};

struct SendRankingFishData {
    std::string playerID, playerName;
    float fishWeight = 0;
    LK_FIELDS(playerID, playerName, fishWeight)
};

struct SendRankingPointsData {
    std::string playerID, playerName;
    int points = 0;
    bool isAward = false;
    LK_FIELDS(playerID, playerName, points, isAward)
};

struct CreatePrivateTournamentData {
    std::string playerID, playerName;
    int playerlevel = 0, mapID = 0, entryFee = 0, duration = 0, taskID = 0, methodID = 0, minLevel = 0, maxLevel = 0;
    std::string oponentID = "-1";
    int weatherID = 0, dayID = 0;
    LK_FIELDS(playerID, playerName, playerlevel, mapID, entryFee, duration, taskID, methodID, minLevel, maxLevel,
              oponentID, weatherID, dayID)
};

struct JoinPrivateTournamentData {
    int tournamentID = 0;
    std::string playerID, playerName;
    int playerLevel = 0;
    int coinsType = 0;  // the purse the fee comes from: 0 silver, 1 gold
    LK_FIELDS(tournamentID, playerID, playerName, playerLevel, coinsType)
};

struct PrivateTournamentFishData {
    std::string playerID, playerName;
    int tournamentID = 0, typeID = 0, fishID = 0;
    float weight = 0;
    int playerType = 0;
    LK_FIELDS(playerID, playerName, tournamentID, typeID, fishID, weight, playerType)
};

// The name-change panel asks whether a display name is free.
struct CheckPlayerNameData {
    std::string playerID, playerName;
    LK_FIELDS(playerID, playerName)
};

// Sent by the server.
struct OnGetDataLogin {
    int RANKING_POINTS = 0, LEVEL = 0, SILVER_COINS = 0, GOLD_COINS = 0;
    int snapshotVersion = 0;  // of the snapshot these values come from
    LK_FIELDS(RANKING_POINTS, LEVEL, SILVER_COINS, GOLD_COINS, snapshotVersion)
};

struct LoginSecretData {
    std::string playerID, secret;
    LK_FIELDS(playerID, secret)
};

struct LoginRefusedData {
    std::string playerID, reason;
    LK_FIELDS(playerID, reason)
};

// The answer to every cloud slot request. result 0: done; 1: failed (reason says why).
// A read of a slot never written answers result 0 with found false. version grows by one with
// each write of the slot; time is the Unix time of that write.
struct CloudGameResult {
    int result = 0;
    std::string name, reason;
    bool found = false;
    std::string description, data;
    int64_t time = 0;
    int version = 0;
    LK_FIELDS(result, name, reason, found, description, data, time, version)
};

struct RecordsTime {
    int timeEnd = 0, currentTime = 0;
    LK_FIELDS(timeEnd, currentTime)
};

struct NewRecordData {
    int setNewRecord = 0;
    float weight = 0;
    std::string isBeat;
    LK_FIELDS(setNewRecord, weight, isBeat)
};

struct NewTournamentNotyficationData {
    int type = 0, map_id = 0;
    LK_FIELDS(type, map_id)
};

struct PlayerCatchFishInfoData {
    std::string playerID, playerName;
    int fishID = 0;
    float weight = 0;
    LK_FIELDS(playerID, playerName, fishID, weight)
};

struct GetMyRankingData {
    int position = 0;
    std::string playerID, playerName;
    int level = 0, rankingPoints = 0, totalFish = 0;
    float totalFishWeight = 0;
    int awardsGold = 0, totalUsers = 0;
    LK_FIELDS(position, playerID, playerName, level, rankingPoints, totalFish, totalFishWeight, awardsGold, totalUsers)
};

struct TournamentData {
    int ID = 0, NUM_OF_PARTICIPANTS = 0, MAX_PARTICIPANTS = 0, DURATION = 0, TIME_START = 0, MAP_ID = 0, ENTRY_FEE = 0,
        TYPE = 0;
    std::string STATUS;
    int DAY_TYPE = 0, WEATHER_ID = 0;
    std::string JOINED;
    LK_FIELDS(ID, NUM_OF_PARTICIPANTS, MAX_PARTICIPANTS, DURATION, TIME_START, MAP_ID, ENTRY_FEE, TYPE, STATUS, DAY_TYPE,
              WEATHER_ID, JOINED)
};

struct TournamentJoinedData {
    int COINS_TYPE = 0, COINS_VALUE = 0;
    std::string JOINED;
    // Why a join was refused ("FULL", "CLOSED", "ALREADY_JOINED", "ENDED", "BAD_COINS"); empty when joined.
    std::string REASON;
    int ID = 0;  // the tournament the answer is about
    LK_FIELDS(COINS_TYPE, COINS_VALUE, JOINED, REASON, ID)
};

// A join whose fee the game could not take: the seat is given back.
struct LeaveTournamentData {
    int tournamentID = 0;
    std::string playerID;
    LK_FIELDS(tournamentID, playerID)
};

struct CurrentTournamentData {
    int NUM_OF_PARTICIPANTS = 0;
    std::string STATUS, JOINED;
    LK_FIELDS(NUM_OF_PARTICIPANTS, STATUS, JOINED)
};

struct PrivateTournamentParticipantsData {
    std::string PLAYER_ID, PLAYER_NAME;
    int PLAYER_LEVEL = 0, PLAYER_FISH_ID = 0;
    float PLAYER_FISH_VALUE = 0;
    std::string OPONENT_ID, OPONENT_NAME;
    int OPONENT_LEVEL = 0, OPONENT_FISH_ID = 0;
    float OPONENT_FISH_VALUE = 0;
    // The match as the server keeps it: when it started, how long it runs, "OPEN", "RUNNING",
    // "DONE" or "CANCELLED", and once done the winner (empty for a draw) and the prize paid.
    int TIME_START = 0, DURATION = 0;
    std::string STATUS;
    std::string WINNER_ID;
    int PRIZE = 0;
    bool OPONENT_RIVAL = false;  // the opponent is an angler the server seated
    LK_FIELDS(PLAYER_ID, PLAYER_NAME, PLAYER_LEVEL, PLAYER_FISH_ID, PLAYER_FISH_VALUE, OPONENT_ID, OPONENT_NAME,
              OPONENT_LEVEL, OPONENT_FISH_ID, OPONENT_FISH_VALUE, TIME_START, DURATION, STATUS, WINNER_ID, PRIZE,
              OPONENT_RIVAL)
};

// What the server did with a creation, a cancel or a join: the room, the coins it took or gives
// back (the game's purse follows them), the start time a join set, and why a request was refused.
struct PrivateTournamentStatusData {
    int tournamentID = 0;
    int COINS_TYPE = 0, COINS_VALUE = 0;
    int TIME_START = 0;
    std::string REASON;
    LK_FIELDS(tournamentID, COINS_TYPE, COINS_VALUE, TIME_START, REASON)
};

// One element of the record-messages array.
struct RecordsMessageEntry {
    std::string playerID;
    int fishID = 0;
    float weight = 0;
    LK_FIELDS(playerID, fishID, weight)
};

// One element of the daily-records array.
struct RecordsEntry {
    std::string playerID, playerName, playerCountry;
    int fishID = 0;
    float weight = 0;
    int baitID = 0, mapID = 0;
    LK_FIELDS(playerID, playerName, playerCountry, fishID, weight, baitID, mapID)
};

// One element of a ranking page.
struct RankingEntry {
    std::string PLAYER_ID, PLAYER_NAME;
    int LEVEL = 0, RANKING_POINTS = 0, TOTAL_FISH = 0;
    float TOTAL_FISH_WEIGHT = 0;
    int AWARDS_GOLD = 0;
    LK_FIELDS(PLAYER_ID, PLAYER_NAME, LEVEL, RANKING_POINTS, TOTAL_FISH, TOTAL_FISH_WEIGHT, AWARDS_GOLD)
};

struct PrivateTournamentData {
    int tournamentID = 0;
    std::string playerID, playerName;
    int playerLevel = 0, weatherType = 0, dayStageType = 0, duration = 0, taskType = 0, method = 0, priceNormal = 0,
        levelReqMin = 0, levelReqMax = 0, mapID = 0;
    std::string oponentID, oponentName;
    int oponentLevel = 0, timeCreate = 0, timeStart = 0;
    bool oponentRival = false;  // the opponent is an angler the server seated
    LK_FIELDS(tournamentID, playerID, playerName, playerLevel, weatherType, dayStageType, duration, taskType, method,
              priceNormal, levelReqMin, levelReqMax, mapID, oponentID, oponentName, oponentLevel, timeCreate, timeStart,
              oponentRival)
};

struct CParticipants {
    std::string playerID, playerName, countryID;
    int fishID = 0;
    float value = 0;
    bool isOnline = false;
    bool isRival = false;  // seated by the server when the lake is quiet; never takes a prize
    LK_FIELDS(playerID, playerName, countryID, fishID, value, isOnline, isRival)
};

// The answer to a name check: 0 the name is free, 1 it is taken.
struct CheckNameResultData {
    int changeNameResult = 0;
    std::string playerName;
    LK_FIELDS(changeNameResult, playerName)
};

}  // namespace lakeside::protocol
