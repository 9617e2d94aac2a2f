#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "online/protocol/ProtocolRecords.h"
#include "server/AdaptiveMutex.h"
#include "server/RankingIndex.h"
#include "server/Storage.h"

namespace lakeside::server {

// Everything the handlers read and change, shared by all connections. Accounts are written
// to storage in batches by Flush(), records and bans at once.
//
// The state is split so that connections on different threads rarely wait for each other:
// accounts live in shards by id, each with its own lock; the ranking, the name index, the ban
// list and the daily records each have their own, and the busy ones spin briefly before they
// sleep. Locks are only ever taken in this order:
// logins, bans, then one account shard, then names, then the ranking; flush, records, storage.
class GameState {
public:
    using NowFn = std::function<int64_t()>;
    static int64_t SystemNow();
    static constexpr int64_t kRoundSeconds = 86400;
    static constexpr size_t kMaxIdBytes = 128;
    static constexpr size_t kMaxNameBytes = 64;

    explicit GameState(Storage& storage, NowFn now = SystemNow);
    int64_t Now() const { return now_(); }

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
    // came in) gets one. A refused login changes nothing.
    LoginResult Login(const protocol::PlayerLoginData& login);
    void UpdateSnapshot(const std::string& id, const protocol::PlayerDataStorage& s);
    void AddPoints(const std::string& id, int points, bool award);
    void AddFish(const std::string& id, double weight);

    std::vector<protocol::RankingEntry> RankingPage(int offset, int limit);
    // The same page as the JSON array the wire carries, appended to out.
    void AppendRankingPageJson(int offset, int limit, std::string& out);
    protocol::GetMyRankingData MyRanking(const std::string& id);
    bool IsNameTaken(const std::string& name, const std::string& exceptId);
    // Takes the name for the player when nobody else has it, in one step so two players
    // cannot both be told it is free; false when it is taken.
    bool ClaimName(const std::string& id, const std::string& name);

    protocol::RecordsTime RecordsTimes();
    std::vector<protocol::RecordsEntry> Records();
    std::vector<protocol::RecordsMessageEntry> RecordMessages(const std::string& id);
    void ClearRecordMessages(const std::string& id);
    struct RecordOutcome {
        bool isRecord = false;
        protocol::NewRecordData toSender;
        std::string beatenPlayer;  // empty when nobody else held the record
        protocol::NewRecordData toBeaten;
    };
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

    void Flush();
    // Runs fn on the storage with nobody else using it (the tournament tables share the file).
    template <class F>
    decltype(auto) WithStorage(F&& fn) {
        std::lock_guard lock(storageMutex_);
        return fn(storage_);
    }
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

    void EnsureRoundLocked();
    // Both need the account's shard locked.
    void SetNameLocked(PlayerAccount& p, const std::string& name);
    void Rerank(const PlayerAccount& p);
    static void MarkDirty(Shard& shard, PlayerAccount& p);

    Storage& storage_;
    NowFn now_;

    // One login at a time, so two first logins of the same id cannot both be given a secret.
    std::mutex loginMutex_;

    std::shared_mutex bansMutex_;
    std::unordered_set<std::string> banned_;

    std::array<Shard, kShards> shards_;

    std::mutex namesMutex_;
    std::unordered_map<std::string, std::unordered_set<std::string>> names_;  // lower-case name -> ids

    AdaptiveMutex rankingMutex_;
    RankingIndex ranking_;

    AdaptiveMutex recordsMutex_;
    int64_t roundEnd_ = 0;
    std::unordered_map<int, DailyRecord> records_;
    std::unordered_map<int, DailyRecord> pendingRecords_;  // not yet written
    std::vector<RecordMessage> messages_;
    // What each player was last sent: a clear removes only those, so a message of a round that
    // ended meanwhile waits for the next delivery.
    std::unordered_map<std::string, std::vector<RecordMessage>> delivered_;

    std::mutex flushMutex_;
    std::mutex storageMutex_;  // the storage is called by one thread at a time
};

}  // namespace lakeside::server
