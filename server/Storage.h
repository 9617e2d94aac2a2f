#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lakeside::server {

// One account as the server keeps it.
struct PlayerAccount {
    std::string id, name, country, platform;
    int points = 0, level = 0, exp = 0, silver = 0, gold = 0, totalFish = 0;
    double totalFishWeight = 0;
    int boostXp = 0, boostCoins = 0, spinner = 0, awardsGold = 0;
    bool hasSnapshot = false;  // the game has sent its profile at least once
    int snapshotVersion = 0;   // the game's number of the snapshot held (0: it does not count)
    int64_t created = 0, lastLogin = 0;
    bool dirty = false;   // changed since the last save (not stored)
    bool banned = false;  // mirrors the ban list, which is stored apart
};

// The heaviest fish of one species in the current round.
struct DailyRecord {
    int fishId = 0;
    std::string playerId, playerName, playerCountry;
    double weight = 0;
    int baitId = 0, mapId = 0;
    int64_t setAt = 0;
};

// A daily record a player held when its round ended, waiting to be collected.
struct RecordMessage {
    std::string playerId;
    int fishId = 0;
    double weight = 0;
};

// One cloud slot of an account.
struct CloudSlot {
    std::string description, data;
    int64_t time = 0;  // Unix time of the last write
    int version = 0;   // 1 after the first write, one more with each
};

// One public tournament as the schedule made it.
struct TournamentRecord {
    int id = 0;  // given by the storage
    int scheduleIndex = 0;
    int mapId = 0, type = 0, entryFee = 0, maxParticipants = 0, duration = 0, weather = 0, day = 0;
    int64_t timeStart = 0;
    bool settled = false;
};

// A seat in a tournament: a person who joined, or a rival the server seated.
struct TournamentEntry {
    int tournamentId = 0;
    std::string playerId, playerName, country;
    bool rival = false;
    int coinsType = 0, fee = 0;  // what the person was asked to pay
    int64_t joinedAt = 0;
    int seat = 0;  // join order within the tournament
    int place = 0, prize = 0;  // set at settlement; 0 for no place
};

// A landed fish that counts in a tournament.
struct TournamentCatch {
    int tournamentId = 0;
    std::string playerId;
    int fishId = 0;
    double weight = 0;
    int64_t at = 0;
};

// A private tournament: one creator against one opponent (a person or a seated rival).
struct RoomRecord {
    enum State { Open = 0, Running = 1, Settled = 2, Cancelled = 3, Expired = 4 };
    int id = 0;  // given by the storage
    std::string creatorId, creatorName;
    int creatorLevel = 0;
    int mapId = 0, task = 0, method = 0, fee = 0, duration = 0, minLevel = 1, maxLevel = 1, weather = 0, day = 0;
    std::string invitedId = "-1";  // the only player who may join, or "-1" for anyone in the range
    std::string opponentId, opponentName;  // empty while open
    int opponentLevel = 0;
    bool opponentRival = false;
    // What each side was asked to pay, and whether the server's own copy of that purse paid it.
    int creatorFee = 0;
    bool creatorPaidOnServer = false;
    int opponentCoinsType = 0, opponentFee = 0;
    bool opponentPaidOnServer = false;
    int64_t created = 0, started = 0;  // started 0 until someone joins
    int state = Open;
    std::string winnerId;  // empty for a draw
    int prize = 0;
    bool refundDue = false;  // an expiry whose refund the creator's game has not been told of yet
};

// A landed fish of one side of a private tournament.
struct RoomCatch {
    int roomId = 0;
    std::string playerId;
    int fishId = 0;
    double weight = 0;
    int64_t at = 0;
};

// Where the server keeps what must survive a restart. Calls come from several threads
// one at a time (the caller serialises them); every write is one transaction.
class Storage {
public:
    virtual ~Storage() = default;

    // Accounts.
    virtual std::vector<PlayerAccount> LoadPlayers() = 0;
    virtual void SavePlayers(const std::vector<PlayerAccount>& players) = 0;
    // Accounts and daily records of one batch, committed together before it returns.
    virtual void SaveBatch(const std::vector<PlayerAccount>& players, const std::vector<DailyRecord>& records) = 0;
    virtual std::optional<PlayerAccount> FindPlayer(const std::string& id) = 0;

    // Login secrets, as hashes, kept apart from the accounts (which are saved in batches) so a
    // secret is on disk before the player is told it, and the admin tool can reset one.
    virtual std::optional<std::string> SecretHash(const std::string& playerId) = 0;
    virtual void SetSecretHash(const std::string& playerId, const std::string& hash) = 0;

    // Cloud slots, keyed by account and slot name. A save is committed before it returns and
    // gives the slot's new version; a delete says whether there was a slot.
    virtual std::optional<CloudSlot> LoadCloudSlot(const std::string& playerId, const std::string& name) = 0;
    virtual int SaveCloudSlot(const std::string& playerId, const std::string& name, const std::string& description,
                              const std::string& data, int64_t time) = 0;
    virtual bool DeleteCloudSlot(const std::string& playerId, const std::string& name) = 0;

    // Adds coins (type 0 silver, 1 gold) to a stored purse in one statement, for a player whose
    // account another process holds; false when there is no stored purse.
    virtual bool AddCoins(const std::string& playerId, int coinsType, int amount) = 0;

    // Bans are kept apart from accounts so an admin tool can write them while the server runs.
    virtual void SetBanned(const std::string& id, bool banned) = 0;
    virtual std::vector<std::string> BannedIds() = 0;

    // Daily records.
    virtual int64_t RecordsRoundEnd() = 0;  // 0 before the first round
    virtual std::vector<DailyRecord> LoadRecords() = 0;
    virtual void SaveRecord(const DailyRecord& record) = 0;
    // Ends the round: the records become messages for their holders and a new round begins.
    virtual void StartRecordsRound(int64_t newRoundEnd, const std::vector<RecordMessage>& won) = 0;
    virtual std::vector<RecordMessage> LoadRecordMessages() = 0;
    virtual void ClearRecordMessages(const std::string& playerId) = 0;
    // Removes one stored message per entry (the ones a player was shown), leaving any other.
    virtual void ClearRecordMessages(const std::string& playerId, const std::vector<RecordMessage>& delivered) = 0;

    // Public tournaments: each write is committed before it returns, so a restart mid-tournament
    // finds every join and catch.
    virtual std::optional<TournamentRecord> LatestTournament() = 0;
    virtual std::optional<TournamentRecord> FindTournament(int id) = 0;
    virtual int CreateTournament(const TournamentRecord& t) = 0;  // the new id
    virtual std::vector<TournamentEntry> LoadTournamentEntries(int tournamentId) = 0;
    virtual void SaveTournamentEntry(const TournamentEntry& e) = 0;
    virtual void DeleteTournamentEntry(int tournamentId, const std::string& playerId) = 0;
    virtual std::vector<TournamentCatch> LoadTournamentCatches(int tournamentId) = 0;
    virtual void SaveTournamentCatch(const TournamentCatch& c) = 0;
    // Marks the tournament settled and writes every entry's place and prize, in one transaction.
    virtual void SettleTournament(int tournamentId, const std::vector<TournamentEntry>& placed) = 0;

    // ---- Private tournaments (rooms) ----
    // Plain single-table statements: each call is one write committed before it returns.
    virtual int CreateRoom(const RoomRecord& r) = 0;  // the new id
    // Writes every member of the room with that id (a join, a start, a cancel, a settlement).
    virtual void SaveRoom(const RoomRecord& r) = 0;
    virtual std::optional<RoomRecord> FindRoom(int id) = 0;
    // Rooms that are open or running, or whose refund is still due, oldest first.
    virtual std::vector<RoomRecord> LoadLiveRooms() = 0;
    virtual std::vector<RoomCatch> LoadRoomCatches(int roomId) = 0;
    virtual void SaveRoomCatch(const RoomCatch& c) = 0;
    // ---- end of private tournaments ----
};

}  // namespace lakeside::server
