#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "online/protocol/ProtocolRecords.h"
#include "server/RankingIndex.h"
#include "server/Storage.h"

namespace lakeside::server {

// Everything the handlers read and change, shared by all connections. One lock guards it;
// accounts are written to storage in batches by Flush(), records and bans at once.
class GameState {
public:
    using NowFn = std::function<int64_t()>;
    static int64_t SystemNow();
    static constexpr int64_t kRoundSeconds = 86400;
    static constexpr size_t kMaxIdBytes = 128;
    static constexpr size_t kMaxNameBytes = 64;

    explicit GameState(Storage& storage, NowFn now = SystemNow);
    int64_t Now() const { return now_(); }

    enum class LoginOutcome { Ok, Banned, Invalid };
    struct LoginResult {
        LoginOutcome outcome = LoginOutcome::Invalid;
        std::optional<protocol::OnGetDataLogin> data;  // only once the game has sent a snapshot
    };
    LoginResult Login(const protocol::PlayerLoginData& login);
    void UpdateSnapshot(const std::string& id, const protocol::PlayerDataStorage& s);
    void AddPoints(const std::string& id, int points, bool award);
    void AddFish(const std::string& id, double weight);

    std::vector<protocol::RankingEntry> RankingPage(int offset, int limit);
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

    bool IsBanned(const std::string& id);
    void SetBanned(const std::string& id, bool banned);
    // Picks up bans written by the admin tool; returns the ids banned since the last call.
    std::vector<std::string> RefreshBans();

    void Flush();
    size_t playerCount();
    std::optional<PlayerAccount> Player(const std::string& id);

    // Truncates a display name to kMaxNameBytes without splitting a character.
    static std::string CleanName(const std::string& name);

private:
    void EnsureRoundLocked();
    void SetNameLocked(PlayerAccount& p, const std::string& name);
    void Rerank(const PlayerAccount& p);
    void MarkDirty(PlayerAccount& p);

    Storage& storage_;
    NowFn now_;
    std::mutex mutex_;
    std::mutex storageMutex_;  // taken after mutex_, never before
    std::unordered_map<std::string, PlayerAccount> players_;
    std::unordered_map<std::string, std::unordered_set<std::string>> names_;  // lower-case name -> ids
    std::vector<PlayerAccount*> dirty_;  // map nodes never move; each has its flag set
    std::unordered_set<std::string> banned_;
    RankingIndex ranking_;
    int64_t roundEnd_ = 0;
    std::unordered_map<int, DailyRecord> records_;
    std::unordered_map<int, DailyRecord> pendingRecords_;  // not yet written
    std::vector<RecordMessage> messages_;
};

}  // namespace lakeside::server
