#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "online/protocol/ProtocolRecords.h"
#include "server/AdaptiveMutex.h"
#include "server/DailyRecordBook.h"
#include "server/NameRegistry.h"
#include "server/RankingBoard.h"
#include "server/RoomBook.h"
#include "server/ServerCatalog.h"
#include "server/Storage.h"
#include "server/TournamentBook.h"

namespace lakeside::server {

// Everything the handlers read and change, shared by all connections. Accounts are written
// to storage in batches by Flush(), records and bans at once.
//
// The state is split so that connections on different threads rarely wait for each other:
// accounts live in shards by id, each with its own lock; the ranking, the name index, the ban
// list and the daily records each have their own, and the busy ones spin briefly before they
// sleep. Locks are only ever taken in this order:
// logins, bans, then one account shard, then names, then the ranking; flush, records, storage.
//
// The ranking and the daily records are kept in this process unless the live stores given
// say otherwise (several processes sharing them); accounts are then read afresh at each login,
// since another process may have changed them.
class GameState {
public:
    using NowFn = std::function<int64_t()>;
    static int64_t SystemNow();
    static constexpr int64_t kRoundSeconds = DailyRecordBook::kRoundSeconds;
    struct LiveStores {
        std::unique_ptr<RankingBoard> ranking;    // null: in this process
        std::unique_ptr<DailyRecordBook> records; // null: in this process
        std::unique_ptr<NameRegistry> names;      // null: names are checked in this process only
        bool sharedAccounts = false;              // other processes write the same accounts
        std::unique_ptr<RoomBook> rooms;               // null: private tournaments in this process
        std::unique_ptr<TournamentBook> tournaments;   // null: public tournament seats in this process
    };
    static constexpr size_t kMaxIdBytes = 128;
    static constexpr size_t kMaxNameBytes = 64;

    // Judges stored values by the given catalogs; the first form reads the game's own.
    GameState(Storage& storage, ServerCatalog catalog, NowFn now = SystemNow);
    explicit GameState(Storage& storage, NowFn now = SystemNow);
    GameState(Storage& storage, ServerCatalog catalog, NowFn now, LiveStores live);
    int64_t Now() const { return now_(); }
    const ServerCatalog& catalog() const { return catalog_; }
    // New accounts one address may make per minute (0: no limit).
    void SetNewAccountLimit(int perMinute) { newAccountsPerMinute_ = perMinute; }

    enum class LoginOutcome { Ok, Banned, Invalid, Refused };
    struct LoginResult {
        LoginOutcome outcome = LoginOutcome::Invalid;
        std::optional<protocol::OnGetDataLogin> data;  // only once the game has sent a snapshot
        // Ok: a secret made at this login, already stored; the game must be told it.
        std::string newSecret;
        bool knownAccountHadNoSecret = false;  // an account from before secrets existed
        std::string refusal;                   // Refused: why
    };
    // A known account needs its secret; an account's first login (or the first since secrets
    // came in) gets one. A refused login changes nothing. host: the peer's address, for the
    // limit on new accounts.
    LoginResult Login(const protocol::PlayerLoginData& login, const std::string& host = {});
    // Stores the values that pass the rules; returns what it refused (empty: all taken).
    std::vector<std::string> UpdateSnapshot(const std::string& id, const protocol::PlayerDataStorage& s);
    void AddPoints(const std::string& id, int points, bool award);
    // The server's own copy of a purse (coin type 0 silver, 1 gold), which it has once the game
    // has sent a snapshot. A take checks and pays in one step.
    enum class PurseOutcome { Taken, NoPurse, TooFew };
    PurseOutcome TakeCoins(const std::string& id, int coinsType, int amount);
    void GiveCoins(const std::string& id, int coinsType, int amount);  // nothing without a purse
    // The same for a player connected to another process, whose copy of the account is the
    // one that counts there: this process's copy is left as it is (written back, it would
    // undo that process's changes) and the stored purse gets the coins. Plain GiveCoins
    // when the accounts are not shared or this process holds an unwritten change.
    void GiveCoinsElsewhere(const std::string& id, int coinsType, int amount);
    bool sharedAccounts() const { return sharedAccounts_; }
    void AddFish(const std::string& id, double weight);

    std::vector<protocol::RankingEntry> RankingPage(int offset, int limit);
    // The same page as the JSON array the wire carries, appended to out.
    void AppendRankingPageJson(int offset, int limit, std::string& out);
    protocol::GetMyRankingData MyRanking(const std::string& id);
    bool IsNameTaken(const std::string& name, const std::string& exceptId);
    // Takes the name for the player when it is allowed and nobody else has it, in one step so
    // two players cannot both be told it is free; false when it is taken or not allowed.
    bool ClaimName(const std::string& id, const std::string& name);

    protocol::RecordsTime RecordsTimes();
    std::vector<protocol::RecordsEntry> Records();
    std::vector<protocol::RecordsMessageEntry> RecordMessages(const std::string& id);
    void ClearRecordMessages(const std::string& id);
    using RecordOutcome = DailyRecordBook::Outcome;
    RecordOutcome CheckRecord(const std::string& id, const protocol::SendFishData& fish);

    // The account's cloud slots. The caller has checked the name and the limits. A save is on
    // disk when it returns.
    protocol::CloudGameResult SaveCloudSlot(const std::string& id, const protocol::CloudGameSave& save);
    protocol::CloudGameResult LoadCloudSlot(const std::string& id, const std::string& name);
    protocol::CloudGameResult DeleteCloudSlot(const std::string& id, const std::string& name);

    bool IsBanned(const std::string& id);
    void SetBanned(const std::string& id, bool banned);
    // Picks up bans written by the admin tool; returns the ids banned since the last call.
    std::vector<std::string> RefreshBans();
    // Ends the daily-records round on time (run by the process that owns the schedule).
    void EndRecordsRoundIfDue();

    // Group commit. Every write belongs to the open batch; Flush() closes it, writes it in one
    // transaction and only then counts it as committed. An answer that reveals a write leaves
    // once committedBatch() has reached the batch of that write.
    void Flush();
    // Runs fn on the storage with nobody else using it (the tournament tables share the file).
    template <class F>
    decltype(auto) WithStorage(F&& fn) {
        std::lock_guard lock(storageMutex_);
        return fn(storage_);
    }
    uint64_t committedBatch() const { return committed_.load(std::memory_order_acquire); }
    bool HasPendingWrites() const { return pending_.load(std::memory_order_acquire); }
    // Called (from the writing thread) when the first write of a batch arrives.
    void SetWriteListener(std::function<void()> listener) { onWrite_ = std::move(listener); }
    // The batch of the last write this thread made since the last call, or 0; and reset.
    static uint64_t TakeThreadWrite();
    static uint64_t PeekThreadWrite();

    // The live private rooms and public tournament seats several processes share; null alone.
    RoomBook* sharedRooms() { return sharedRooms_.get(); }
    TournamentBook* sharedTournaments() { return sharedTournaments_.get(); }

    size_t playerCount();
    std::optional<PlayerAccount> Player(const std::string& id);

    // Truncates a display name to kMaxNameBytes without splitting a character.
    static std::string CleanName(const std::string& name);

private:
    static constexpr size_t kShards = 64;
    struct Shard {
        AdaptiveMutex mutex;
        std::unordered_map<std::string, PlayerAccount> players;
        std::vector<PlayerAccount*> dirty;  // map nodes never move; each has its flag set
    };
    Shard& ShardOf(const std::string& id) { return shards_[std::hash<std::string>{}(id) % kShards]; }

    bool TakeNewAccountLocked(const std::string& host);  // under loginMutex_
    // Both need the account's shard locked. The name check every path goes through.
    bool ClaimNameLocked(PlayerAccount& p, const std::string& name);
    static RankingBoard::Row RankRow(const PlayerAccount& p);
    void Rerank(const PlayerAccount& p);
    void MarkDirty(Shard& shard, PlayerAccount& p);
    // Tags this thread's current work with the open batch; the caller holds the lock that
    // Flush takes to collect what it tagged.
    void NoteWrite();

    Storage& storage_;
    NowFn now_;

    ServerCatalog catalog_;

    // One login at a time, so two first logins of the same id cannot both be given a secret.
    std::mutex loginMutex_;
    int newAccountsPerMinute_ = 0;
    std::unordered_map<std::string, std::vector<int64_t>> newAccounts_;  // host -> creation times; under loginMutex_

    std::shared_mutex bansMutex_;
    std::unordered_set<std::string> banned_;

    std::array<Shard, kShards> shards_;

    std::mutex namesMutex_;
    std::unordered_map<std::string, std::unordered_set<std::string>> names_;  // lower-case name -> ids

    std::unique_ptr<RankingBoard> ranking_;
    std::unique_ptr<DailyRecordBook> records_;
    std::unique_ptr<NameRegistry> sharedNames_;
    bool sharedAccounts_ = false;
    std::unique_ptr<RoomBook> sharedRooms_;
    std::unique_ptr<TournamentBook> sharedTournaments_;

    std::atomic<uint64_t> open_{1};
    std::atomic<uint64_t> committed_{0};
    std::atomic<bool> pending_{false};
    std::function<void()> onWrite_;

    std::mutex flushMutex_;
    std::mutex storageMutex_;  // the storage is called by one thread at a time
};

}  // namespace lakeside::server
