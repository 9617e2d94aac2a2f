#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/PgConnection.h"
#include "server/Storage.h"

namespace lakeside::server {

// The server's tables in a PostgreSQL database, so several servers can share one. The tables go
// in the first schema of the connection's search path; the server creates and upgrades them
// itself, recording the schema's version in `schema_version`.
class PostgresStorage : public Storage {
public:
    // `url` is a postgresql:// URL. Throws StorageError (the URL shown with its password masked)
    // when the server cannot be reached or the schema is newer than this program knows.
    explicit PostgresStorage(const std::string& url);
    ~PostgresStorage() override;

    static int SchemaVersion();  // the version this program creates and upgrades to

    std::vector<PlayerAccount> LoadPlayers() override;
    void SavePlayers(const std::vector<PlayerAccount>& players) override;
    void SaveBatch(const std::vector<PlayerAccount>& players, const std::vector<DailyRecord>& records) override;
    std::optional<PlayerAccount> FindPlayer(const std::string& id) override;
    std::optional<std::string> SecretHash(const std::string& playerId) override;
    void SetSecretHash(const std::string& playerId, const std::string& hash) override;
    std::optional<CloudSlot> LoadCloudSlot(const std::string& playerId, const std::string& name) override;
    int SaveCloudSlot(const std::string& playerId, const std::string& name, const std::string& description,
                      const std::string& data, int64_t time) override;
    bool DeleteCloudSlot(const std::string& playerId, const std::string& name) override;
    bool AddCoins(const std::string& playerId, int coinsType, int amount) override;
    void SetBanned(const std::string& id, bool banned) override;
    std::vector<std::string> BannedIds() override;
    int64_t RecordsRoundEnd() override;
    std::vector<DailyRecord> LoadRecords() override;
    void SaveRecord(const DailyRecord& record) override;
    void StartRecordsRound(int64_t newRoundEnd, const std::vector<RecordMessage>& won) override;
    std::vector<RecordMessage> LoadRecordMessages() override;
    void ClearRecordMessages(const std::string& playerId) override;
    void ClearRecordMessages(const std::string& playerId, const std::vector<RecordMessage>& delivered) override;
    std::optional<TournamentRecord> LatestTournament() override;
    std::optional<TournamentRecord> FindTournament(int id) override;
    int CreateTournament(const TournamentRecord& t) override;
    std::vector<TournamentEntry> LoadTournamentEntries(int tournamentId) override;
    void SaveTournamentEntry(const TournamentEntry& e) override;
    void DeleteTournamentEntry(int tournamentId, const std::string& playerId) override;
    std::vector<TournamentCatch> LoadTournamentCatches(int tournamentId) override;
    void SaveTournamentCatch(const TournamentCatch& c) override;
    void SettleTournament(int tournamentId, const std::vector<TournamentEntry>& placed) override;
    int CreateRoom(const RoomRecord& r) override;
    void SaveRoom(const RoomRecord& r) override;
    std::optional<RoomRecord> FindRoom(int id) override;
    std::vector<RoomRecord> LoadLiveRooms() override;
    std::vector<RoomCatch> LoadRoomCatches(int roomId) override;
    void SaveRoomCatch(const RoomCatch& c) override;

private:
    void Migrate();
    std::mutex mutex_;  // one connection: one statement at a time
    PgConnection db_;
};

}  // namespace lakeside::server
