/*
 * Holds every account this process knows in memory and passes changes on to storage. Most changes
 * follow one path: lock the account's shard, change the account, mark it dirty, then update its
 * ranking row. Marking tags the thread's work with the open batch, and Flush later writes the
 * collected copies and publishes the batch number as committed. Logins, name claims and bans also
 * work on shared indexes with their own locks, which have to be taken in the order the header
 * gives. Secrets, bans and cloud slots skip the batch and go straight to storage.
 */
#include "server/GameState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

#include "platform/json/JsonCodec.h"
#include "server/AccountSecret.h"
#include "server/LocalDailyRecordBook.h"
#include "server/LocalRankingBoard.h"
#include "server/SafeText.h"
#include "server/StoredValueRules.h"

namespace lakeside::server {

namespace {
// Folds only ASCII letters and leaves bytes of multi-byte characters untouched, so "Bob" and "BOB"
// share one index key while accented letters that differ in case do not.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
// Saturates instead of wrapping: callers add in 64 bits first, so 2147483647 plus 1 stays
// 2147483647 rather than turning negative.
int Clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Moves the player's entry in the name index; the caller holds the names lock.
void Rename(std::unordered_map<std::string, std::unordered_set<std::string>>& names, PlayerAccount& p,
            const std::string& name) {
    // The old key comes from p.name, so this lookup must run before the name is overwritten. A set
    // left empty is erased, which keeps abandoned names from piling up in the index.
    auto old = names.find(Lower(p.name));
    if (old != names.end()) {
        old->second.erase(p.id);
        if (old->second.empty()) names.erase(old);
    }
    p.name = name;
    names[Lower(name)].insert(p.id);
}
}  // namespace

int64_t GameState::SystemNow() {
    // Whole seconds are all anyone asks for, and the coarse clock is read without a system call.
    timespec ts{};
    if (clock_gettime(CLOCK_REALTIME_COARSE, &ts) == 0) return static_cast<int64_t>(ts.tv_sec);
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Cuts at 64 bytes, then steps back while the first dropped byte is a UTF-8 continuation byte. If
// a two-byte character fills bytes 63 and 64, byte 64 is a continuation, the cut moves to 63 and
// the whole character goes.
std::string GameState::CleanName(const std::string& name) {
    if (name.size() <= kMaxNameBytes) return name;
    size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

GameState::GameState(Storage& storage, NowFn now)
    : GameState(storage, ServerCatalog::Load(ServerCatalog::FindContentDir({})), std::move(now)) {}

// Empty live stores mean that ranking, records and names all stay in this process.
GameState::GameState(Storage& storage, ServerCatalog catalog, NowFn now)
    : GameState(storage, std::move(catalog), std::move(now), LiveStores{}) {}

GameState::GameState(Storage& storage, ServerCatalog catalog, NowFn now, LiveStores live)
    : storage_(storage),
      now_(std::move(now)),
      catalog_(std::move(catalog)),
      ranking_(std::move(live.ranking)),
      records_(std::move(live.records)),
      sharedNames_(std::move(live.names)),
      sharedAccounts_(live.sharedAccounts),
      sharedRooms_(std::move(live.rooms)),
      sharedTournaments_(std::move(live.tournaments)) {
    // Noted before the local board fills the gap, because afterwards the pointer no longer tells
    // the two cases apart.
    bool sharedRanking = ranking_ != nullptr;
    if (!ranking_) ranking_ = std::make_unique<LocalRankingBoard>();
    if (!records_) records_ = std::make_unique<LocalDailyRecordBook>(storage_, storageMutex_, catalog_, [this] { NoteWrite(); });
    std::vector<RankingBoard::Row> rows;
    std::lock_guard s(storageMutex_);
    // Bans are loaded before the accounts, since each account's banned flag is set from this list
    // and decides whether it gets a ranking row.
    for (auto& id : storage_.BannedIds()) banned_.insert(id);
    for (auto& p : storage_.LoadPlayers()) {
        std::string id = p.id;
        names_[Lower(p.name)].insert(id);
        p.banned = banned_.count(id) > 0;
        Shard& shard = ShardOf(id);
        std::lock_guard lock(shard.mutex);
        auto [it, created] = shard.players.emplace(std::move(id), std::move(p));
        if (!sharedRanking || it->second.banned) Rerank(it->second);  // a ban made meanwhile leaves the shared one too
        else rows.push_back(RankRow(it->second));
    }
    // A shared ranking gets this storage's accounts in a few round trips, not one each.
    if (sharedRanking) ranking_->UpdateMany(std::move(rows));
}

// Cleans the name, applies the rules, then checks the local index and last the shared registry.
// Nothing is changed until all of them agree, so false leaves the account and the index as they
// were. A player's own entry does not block them, so changing only the case of one's name works.
bool GameState::ClaimNameLocked(PlayerAccount& p, const std::string& raw) {
    std::string name = CleanName(raw);
    if (StoredValueRules::RefuseName(name)) return false;
    // The check and the change under one hold of the index.
    std::lock_guard names(namesMutex_);
    auto it = names_.find(Lower(name));
    if (it != names_.end())
        for (auto& other : it->second)
            if (other != p.id) return false;
    // Then across the other processes; unreachable, the player keeps the name held.
    if (sharedNames_) try {
            // Passes both the wanted key and the one held now, in the same lower-case form the
            // local index uses. The names lock stays held during the call, so no other thread here
            // can take the name meanwhile.
            if (!sharedNames_->Claim(p.id, Lower(name), Lower(p.name))) return false;
        } catch (const std::exception&) {
            return false;
        }
    if (name != p.name) Rename(names_, p, name);
    return true;
}

namespace {
// Zero means this thread has written nothing since the last take; real batch numbers start at 1.
thread_local uint64_t t_writeBatch = 0;
}

// Taking also resets, so the next piece of work on this thread does not wait for a batch it had no
// part in.
uint64_t GameState::TakeThreadWrite() { return std::exchange(t_writeBatch, 0); }
uint64_t GameState::PeekThreadWrite() { return t_writeBatch; }

void GameState::NoteWrite() {
    // Keeps the highest batch, so work that made several writes waits for the last of them.
    t_writeBatch = std::max(t_writeBatch, open_.load(std::memory_order_acquire));
    // Only the caller that turns the flag from false to true calls the listener, so a busy batch
    // gives one wake-up instead of one per write.
    if (!pending_.exchange(true, std::memory_order_acq_rel) && onWrite_) onWrite_();
}

// Needs the shard lock. The batch is noted even when the account is already dirty, because the
// answer to this change has to wait for a commit too; the flag only keeps the account from being
// listed twice.
void GameState::MarkDirty(Shard& shard, PlayerAccount& p) {
    NoteWrite();
    if (p.dirty) return;
    p.dirty = true;
    shard.dirty.push_back(&p);
}

RankingBoard::Row GameState::RankRow(const PlayerAccount& p) {
    // The row a ranking page shows, written before the ranking is locked.
    return {p.id, p.points, p.totalFishWeight,
            json::ToText(protocol::RankingEntry{p.id, p.name, p.level, p.points, p.totalFish,
                                                static_cast<float>(p.totalFishWeight), p.awardsGold})};
}

// The row carries finished JSON with the name and level in it, so this has to follow a rename as
// well as a change of points. The caller holds the account's shard lock, which keeps p steady
// while the row is built.
void GameState::Rerank(const PlayerAccount& p) {
    if (p.banned) {
        ranking_->Remove(p.id);
        return;
    }
    ranking_->Update(RankRow(p));
}

// Checks the id, the ban and then the secret before it touches the account. An id that is too long
// or unprintable returns the default outcome, Invalid.
GameState::LoginResult GameState::Login(const protocol::PlayerLoginData& login, const std::string& host) {
    LoginResult r;
    // Compared byte for byte everywhere, so an id must not hide anything a terminal would not show.
    if (login.playerID.size() > kMaxIdBytes || !SafeText::PrintableId(login.playerID)) return r;
    std::lock_guard logins(loginMutex_);
    // Held to the end, so a ban cannot slip in between the check and the account.
    std::shared_lock bans(bansMutex_);
    if (banned_.count(login.playerID)) {
        r.outcome = LoginOutcome::Banned;
        return r;
    }
    // Read from the file each time, so a secret reset by the admin tool counts at once.
    std::optional<std::string> hash;
    {
        std::lock_guard s(storageMutex_);
        hash = storage_.SecretHash(login.playerID);
    }
    // With a stored hash, the secret must match. Without one, the login issues a new secret, and
    // only an account not already held here counts against the address's limit.
    if (hash) {
        if (login.secret.empty() || !AccountSecret::Matches(login.secret, *hash)) {
            r.outcome = LoginOutcome::Refused;
            r.refusal = login.secret.empty() ? "secret required" : "wrong secret";
            return r;
        }
    } else {
        {
            Shard& shard = ShardOf(login.playerID);
            std::lock_guard lock(shard.mutex);
            r.knownAccountHadNoSecret = shard.players.count(login.playerID) > 0;
        }
        if (!r.knownAccountHadNoSecret && !TakeNewAccountLocked(host)) {
            r.outcome = LoginOutcome::Refused;
            r.refusal = "too many new accounts";
            return r;
        }
        // The plain secret exists only in the result handed back; storage receives its hash.
        r.newSecret = AccountSecret::Generate();
        std::lock_guard s(storageMutex_);
        storage_.SetSecretHash(login.playerID, AccountSecret::Hash(r.newSecret));
    }
    int64_t now = now_();
    // Another process may have changed the account since this one last held it.
    std::optional<PlayerAccount> stored;
    // Read before the shard is locked, because the storage lock is not to be taken inside a shard
    // lock. The copy is judged below, once the state of the account in memory is known.
    if (sharedAccounts_) {
        std::lock_guard s(storageMutex_);
        stored = storage_.FindPlayer(login.playerID);
    }
    Shard& shard = ShardOf(login.playerID);
    std::lock_guard lock(shard.mutex);
    auto [it, created] = shard.players.try_emplace(login.playerID);
    PlayerAccount& p = it->second;
    if (created) {
        // An account that is new here but already stored was made by another process, so its
        // values are taken over instead of starting fresh.
        if (stored) {
            p = std::move(*stored);
        } else {
            p.id = login.playerID;
            p.created = now;
        }
        // The index must hold the account's present name before the claim below, since a rename
        // removes the entry under that name.
        std::lock_guard names(namesMutex_);
        names_[Lower(p.name)].insert(p.id);
    } else if (stored && !p.dirty) {
        // A change of this process not yet written is newer than the file; otherwise the file wins.
        {
            std::lock_guard names(namesMutex_);
            // Has to come before p is replaced: the old name is needed to find its index entry,
            // which would otherwise stay behind and keep the name taken.
            Rename(names_, p, stored->name);
        }
        // The flag in memory follows this process's ban list, so it is carried across the
        // overwrite.
        bool banned = p.banned;
        p = std::move(*stored);
        p.banned = banned;
        p.dirty = false;
    }
    if (!login.playerName.empty()) ClaimNameLocked(p, login.playerName);  // a taken name keeps the old one
    p.country = CleanName(login.playerCountry);
    p.platform = CleanName(login.platform);
    p.lastLogin = now;
    MarkDirty(shard, p);
    Rerank(p);
    r.outcome = LoginOutcome::Ok;
    // A new account has nothing to restore: sending zeros would wipe the game's own coins.
    if (p.hasSnapshot) r.data = protocol::OnGetDataLogin{p.points, p.level, p.silver, p.gold, p.snapshotVersion};
    return r;
}

// Returns the refused parts as text; an unknown or banned account is refused as a whole. A refused
// name does not hold back the other values.
std::vector<std::string> GameState::UpdateSnapshot(const std::string& id, const protocol::PlayerDataStorage& s) {
    int64_t now = now_();
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    auto it = shard.players.find(id);
    if (it == shard.players.end() || it->second.banned) return {"the account may not write"};
    PlayerAccount& p = it->second;
    auto refused = StoredValueRules::ApplySnapshot(p, s, catalog_, now);
    // A snapshot of version 5 arriving when the account has version 8 ends here, without claiming
    // its name or marking the account dirty. Version 0 is not treated as stale.
    bool stale = s.snapshotVersion > 0 && s.snapshotVersion < p.snapshotVersion;
    if (stale) return refused;
    // Compared in cleaned form, so an over-long name that was cut when stored does not trigger a
    // new claim with every snapshot.
    if (!s.playerName.empty() && CleanName(s.playerName) != p.name && !ClaimNameLocked(p, s.playerName))
        refused.push_back("playerName (taken or not allowed)");
    p.hasSnapshot = true;
    MarkDirty(shard, p);
    Rerank(p);
    return refused;
}

// Points may be negative to take some away. An award also raises the gold count by one, and
// unknown or banned accounts are passed over silently.
void GameState::AddPoints(const std::string& id, int points, bool award) {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    auto it = shard.players.find(id);
    if (it == shard.players.end() || it->second.banned) return;
    PlayerAccount& p = it->second;
    p.points = Clamp32(static_cast<int64_t>(p.points) + points);
    if (award) p.awardsGold = Clamp32(static_cast<int64_t>(p.awardsGold) + 1);
    MarkDirty(shard, p);
    Rerank(p);
}

GameState::PurseOutcome GameState::TakeCoins(const std::string& id, int coinsType, int amount) {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    auto it = shard.players.find(id);
    if (it == shard.players.end() || !it->second.hasSnapshot) return PurseOutcome::NoPurse;
    PlayerAccount& p = it->second;
    // Type 1 is gold and any other value falls to silver.
    int& purse = coinsType == 1 ? p.gold : p.silver;
    // A negative amount is refused here because subtracting it would add coins. A purse of 50 can
    // pay exactly 50 and ends at 0.
    if (amount < 0 || purse < amount) return PurseOutcome::TooFew;
    purse -= amount;
    MarkDirty(shard, p);
    return PurseOutcome::Taken;
}

// Ignores zero and negative amounts, and a full purse stays at the 32-bit maximum. Coins are not
// part of the ranking row, so no rerank follows.
void GameState::GiveCoins(const std::string& id, int coinsType, int amount) {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    auto it = shard.players.find(id);
    if (it == shard.players.end() || !it->second.hasSnapshot || amount <= 0) return;
    PlayerAccount& p = it->second;
    int& purse = coinsType == 1 ? p.gold : p.silver;
    purse = Clamp32(int64_t{purse} + amount);
    MarkDirty(shard, p);
}

void GameState::GiveCoinsElsewhere(const std::string& id, int coinsType, int amount) {
    if (amount <= 0) return;
    if (sharedAccounts_) {
        Shard& shard = ShardOf(id);
        std::unique_lock lock(shard.mutex);
        auto it = shard.players.find(id);
        // Absent or clean here means storage is the copy to change. A dirty account would
        // overwrite the stored purse at the next flush, so its coins go through memory instead.
        if (it == shard.players.end() || !it->second.dirty) {
            // Released first so that the shard and storage locks are not held together.
            lock.unlock();
            std::lock_guard s(storageMutex_);
            storage_.AddCoins(id, coinsType, amount);
            return;
        }
    }
    // GiveCoins locks the shard itself, so the lock above must already have ended with its block.
    GiveCoins(id, coinsType, amount);
}

void GameState::AddFish(const std::string& id, double weight) {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    auto it = shard.players.find(id);
    if (it == shard.players.end() || it->second.banned) return;
    PlayerAccount& p = it->second;
    p.totalFish = Clamp32(static_cast<int64_t>(p.totalFish) + 1);
    p.totalFishWeight += weight;
    MarkDirty(shard, p);
    Rerank(p);
}

// The brackets are written in every case, so a negative offset or a limit of zero gives an empty
// array rather than broken JSON.
void GameState::AppendRankingPageJson(int offset, int limit, std::string& out) {
    out += '[';
    if (offset >= 0 && limit > 0) {
        // Sized from the limit: 50 entries reserve room for 8002 more bytes.
        out.reserve(out.size() + static_cast<size_t>(limit) * 160 + 2);  // no growing while the ranking is held
        ranking_->AppendPage(static_cast<size_t>(offset), static_cast<size_t>(limit), out);
    }
    out += ']';
}

// Parses the page built for the wire, so both forms come from the same rows.
std::vector<protocol::RankingEntry> GameState::RankingPage(int offset, int limit) {
    std::string text;
    AppendRankingPageJson(offset, limit, text);
    return json::FromText<std::vector<protocol::RankingEntry>>(text);
}

protocol::GetMyRankingData GameState::MyRanking(const std::string& id) {
    protocol::GetMyRankingData d;
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    auto it = shard.players.find(id);
    {
        // Asked while the shard is locked, so no rerank of this account in this process can fall
        // between its place and the values copied below. The total is filled in even for an
        // unknown player.
        auto place = ranking_->PlaceOf(id);
        d.totalUsers = static_cast<int>(place.total);
        if (it == shard.players.end()) return d;
        // An account without a row, such as a banned one, keeps the default position.
        if (place.position) d.position = static_cast<int>(*place.position);
    }
    const PlayerAccount& p = it->second;
    d.playerID = p.id;
    d.playerName = p.name;
    d.level = p.level;
    d.rankingPoints = p.points;
    d.totalFish = p.totalFish;
    d.totalFishWeight = static_cast<float>(p.totalFishWeight);
    d.awardsGold = p.awardsGold;
    return d;
}

// Looks at this process's index only and reserves nothing, so a free answer can be out of date at
// once; ClaimName is what settles it.
bool GameState::IsNameTaken(const std::string& name, const std::string& exceptId) {
    std::lock_guard lock(namesMutex_);
    auto it = names_.find(Lower(CleanName(name)));
    if (it == names_.end()) return false;
    for (auto& id : it->second)
        if (id != exceptId) return true;
    return false;
}

bool GameState::ClaimName(const std::string& id, const std::string& raw) {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    auto pit = shard.players.find(id);
    if (pit == shard.players.end() || pit->second.banned) return false;
    PlayerAccount& p = pit->second;
    if (!ClaimNameLocked(p, raw)) return false;
    MarkDirty(shard, p);
    Rerank(p);
    return true;
}

// A sliding window of 60 seconds per address. With a limit of 3 and accounts made at 100, 110 and
// 120, a try at 159 is refused; at 160 the first entry drops out and the try passes. Refused tries
// are not recorded, so they do not lengthen the wait.
bool GameState::TakeNewAccountLocked(const std::string& host) {
    if (newAccountsPerMinute_ <= 0) return true;
    int64_t now = now_();
    // Times are appended in order, so the last one is the newest and alone shows whether the whole
    // entry has expired.
    if (newAccounts_.size() > 4096)  // addresses that made accounts long ago need no entry
        std::erase_if(newAccounts_, [&](auto& e) { return e.second.empty() || e.second.back() <= now - 60; });
    auto& times = newAccounts_[host];
    std::erase_if(times, [&](int64_t t) { return t <= now - 60; });
    if (static_cast<int>(times.size()) >= newAccountsPerMinute_) return false;
    times.push_back(now);
    return true;
}

// The record calls that depend on time are given this object's clock, so a NowFn passed to the
// constructor also governs the rounds.
protocol::RecordsTime GameState::RecordsTimes() { return records_->Times(now_()); }

std::vector<protocol::RecordsEntry> GameState::Records() { return records_->Records(now_()); }

std::vector<protocol::RecordsMessageEntry> GameState::RecordMessages(const std::string& id) {
    return records_->Messages(id, now_());
}

void GameState::ClearRecordMessages(const std::string& id) { records_->ClearMessages(id); }

void GameState::EndRecordsRoundIfDue() { records_->EndRoundIfDue(now_()); }

// Copies the holder's name and country under the shard lock and lets go before calling the record
// book, so the two are not locked together. An unknown or banned player gets a default outcome.
GameState::RecordOutcome GameState::CheckRecord(const std::string& id, const protocol::SendFishData& fish) {
    DailyRecordBook::Holder who;
    {
        Shard& shard = ShardOf(id);
        std::lock_guard lock(shard.mutex);
        auto pit = shard.players.find(id);
        if (pit == shard.players.end() || pit->second.banned) return {};
        who = {id, pit->second.name, pit->second.country};
    }
    return records_->Check(who, fish, now_());
}

// Written directly under the storage lock, outside the batches. The storage assigns the version,
// and the saved data itself is not echoed in the result.
protocol::CloudGameResult GameState::SaveCloudSlot(const std::string& id, const protocol::CloudGameSave& save) {
    protocol::CloudGameResult r;
    r.name = save.name;
    r.found = true;
    r.description = save.description;
    r.time = now_();
    std::lock_guard s(storageMutex_);
    r.version = storage_.SaveCloudSlot(id, save.name, save.description, save.data, r.time);
    return r;
}

// A missing slot returns only the name, with found left at its default.
protocol::CloudGameResult GameState::LoadCloudSlot(const std::string& id, const std::string& name) {
    protocol::CloudGameResult r;
    r.name = name;
    std::optional<CloudSlot> slot;
    {
        std::lock_guard s(storageMutex_);
        slot = storage_.LoadCloudSlot(id, name);
    }
    if (!slot) return r;
    r.found = true;
    r.description = std::move(slot->description);
    r.data = std::move(slot->data);
    r.time = slot->time;
    r.version = slot->version;
    return r;
}

protocol::CloudGameResult GameState::DeleteCloudSlot(const std::string& id, const std::string& name) {
    protocol::CloudGameResult r;
    r.name = name;
    std::lock_guard s(storageMutex_);
    r.found = storage_.DeleteCloudSlot(id, name);
    return r;
}

bool GameState::IsBanned(const std::string& id) {
    std::shared_lock lock(bansMutex_);
    return banned_.count(id) > 0;
}

// Holds the ban list exclusively to the end, which shuts out logins, as they hold it shared.
// Storage is written first, so if that throws the list in memory is unchanged.
void GameState::SetBanned(const std::string& id, bool banned) {
    std::unique_lock bans(bansMutex_);
    {
        std::lock_guard s(storageMutex_);
        storage_.SetBanned(id, banned);
    }
    if (banned) banned_.insert(id);
    else banned_.erase(id);
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    auto it = shard.players.find(id);
    if (it == shard.players.end()) return;
    // Copied into the account so that methods holding only the shard lock can check it. The rerank
    // then removes the row, or restores it when the ban is lifted.
    it->second.banned = banned;
    Rerank(it->second);
}

// Compares the stored list with the one in memory. With a and b in memory and b and c stored, c is
// returned as added, while both c and a get their flag and ranking row updated.
std::vector<std::string> GameState::RefreshBans() {
    std::vector<std::string> ids;
    {
        std::lock_guard s(storageMutex_);
        ids = storage_.BannedIds();
    }
    std::unordered_set<std::string> now(ids.begin(), ids.end());
    std::vector<std::string> added, changed;
    std::unique_lock bans(bansMutex_);
    for (auto& id : ids)
        if (!banned_.count(id)) added.push_back(id);
    changed = added;
    for (auto& id : banned_)
        if (!now.count(id)) changed.push_back(id);
    // Replaced before the loop, which reads each account's new flag from it.
    banned_ = std::move(now);
    for (auto& id : changed) {
        Shard& shard = ShardOf(id);
        std::lock_guard lock(shard.mutex);
        auto it = shard.players.find(id);
        if (it == shard.players.end()) continue;
        it->second.banned = banned_.count(id) > 0;
        Rerank(it->second);
    }
    return added;
}

void GameState::Flush() {
    // One flush at a time, so saves of the same account reach the file in order.
    std::lock_guard flushing(flushMutex_);
    // Close the batch before collecting it: a write tagged with it is, under its own lock,
    // either already in the lists below or sees the next batch's number.
    pending_.store(false, std::memory_order_release);
    // If batch 7 is open, this closes 7 and later writes are tagged 8. A write tagged 8 may still
    // be collected below; its answer then merely waits one flush longer.
    const uint64_t closing = open_.fetch_add(1, std::memory_order_acq_rel);
    std::vector<PlayerAccount> batch;
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        for (PlayerAccount* p : shard.dirty) {
            p->dirty = false;
            // Copied by value, so the slow write to storage runs without any shard lock and
            // players can go on changing their accounts.
            batch.push_back(*p);
        }
        shard.dirty.clear();
    }
    try {
        // The records of the batch come with the storage held (see LocalDailyRecordBook).
        records_->CommitWith([&](const std::vector<DailyRecord>& records) { storage_.SaveBatch(batch, records); });
    } catch (...) {
        // Keep them pending so the next flush tries again; nothing of this batch is committed.
        pending_.store(true, std::memory_order_release);
        // Marks the accounts as they are now rather than putting the copies back, so changes made
        // during the failed write are kept.
        for (auto& p : batch) {
            Shard& shard = ShardOf(p.id);
            std::lock_guard again(shard.mutex);
            if (auto it = shard.players.find(p.id); it != shard.players.end()) MarkDirty(shard, it->second);
        }
        throw;
    }
    // Reached only after a successful write. If batch 7 failed and 8 succeeds, the number goes
    // straight to 8 and releases those waiting for 7 as well, whose accounts were marked again and
    // written with 8.
    committed_.store(closing, std::memory_order_release);
}

// Locks one shard at a time, so with logins running the sum is not the count of a single instant.
size_t GameState::playerCount() {
    size_t n = 0;
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        n += shard.players.size();
    }
    return n;
}

// Returns a copy, which stays valid after the lock is gone but does not follow later changes.
std::optional<PlayerAccount> GameState::Player(const std::string& id) {
    Shard& shard = ShardOf(id);
    std::lock_guard lock(shard.mutex);
    auto it = shard.players.find(id);
    if (it == shard.players.end()) return std::nullopt;
    return it->second;
}

}  // namespace lakeside::server
