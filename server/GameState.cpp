#include "server/GameState.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lakeside::server {

namespace {
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
int Clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

int64_t GameState::SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string GameState::CleanName(const std::string& name) {
    if (name.size() <= kMaxNameBytes) return name;
    size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

GameState::GameState(Storage& storage, NowFn now) : storage_(storage), now_(std::move(now)) {
    std::lock_guard s(storageMutex_);
    for (auto& id : storage_.BannedIds()) banned_.insert(id);
    for (auto& p : storage_.LoadPlayers()) {
        std::string id = p.id;
        names_[Lower(p.name)].insert(id);
        if (!banned_.count(id)) ranking_.Update(id, p.points, p.totalFishWeight);
        players_.emplace(std::move(id), std::move(p));
    }
    roundEnd_ = storage_.RecordsRoundEnd();
    for (auto& r : storage_.LoadRecords()) records_.emplace(r.fishId, r);
    messages_ = storage_.LoadRecordMessages();
}

void GameState::SetNameLocked(PlayerAccount& p, const std::string& raw) {
    std::string name = CleanName(raw);
    if (name == p.name) return;
    auto old = names_.find(Lower(p.name));
    if (old != names_.end()) {
        old->second.erase(p.id);
        if (old->second.empty()) names_.erase(old);
    }
    p.name = name;
    names_[Lower(name)].insert(p.id);
}

void GameState::MarkDirty(PlayerAccount& p) {
    if (p.dirty) return;
    p.dirty = true;
    dirty_.push_back(&p);
}

void GameState::Rerank(const PlayerAccount& p) {
    if (banned_.count(p.id)) ranking_.Remove(p.id);
    else ranking_.Update(p.id, p.points, p.totalFishWeight);
}

GameState::LoginResult GameState::Login(const protocol::PlayerLoginData& login) {
    LoginResult r;
    if (login.playerID.empty() || login.playerID.size() > kMaxIdBytes) return r;
    std::lock_guard lock(mutex_);
    if (banned_.count(login.playerID)) {
        r.outcome = LoginOutcome::Banned;
        return r;
    }
    int64_t now = now_();
    auto [it, created] = players_.try_emplace(login.playerID);
    PlayerAccount& p = it->second;
    if (created) {
        p.id = login.playerID;
        p.created = now;
        names_[Lower(p.name)].insert(p.id);
        ranking_.Update(p.id, 0, 0);
    }
    SetNameLocked(p, login.playerName);
    p.country = CleanName(login.playerCountry);
    p.platform = CleanName(login.platform);
    p.lastLogin = now;
    MarkDirty(p);
    r.outcome = LoginOutcome::Ok;
    // A new account has nothing to restore: sending zeros would wipe the game's own coins.
    if (p.hasSnapshot) r.data = protocol::OnGetDataLogin{p.points, p.level, p.silver, p.gold};
    return r;
}

void GameState::UpdateSnapshot(const std::string& id, const protocol::PlayerDataStorage& s) {
    std::lock_guard lock(mutex_);
    auto it = players_.find(id);
    if (it == players_.end()) return;
    PlayerAccount& p = it->second;
    if (!s.playerName.empty()) SetNameLocked(p, s.playerName);
    p.points = s.rangingPoints;
    p.level = s.playerlevel;
    p.exp = s.playerExp;
    p.silver = s.silverCoins;
    p.gold = s.goldCoins;
    p.totalFish = s.totalFish;
    p.totalFishWeight = std::isfinite(s.totalFishWeight) ? s.totalFishWeight : 0;
    p.boostXp = s.boostXp;
    p.boostCoins = s.boostCoins;
    p.spinner = s.spinner;
    p.hasSnapshot = true;
    MarkDirty(p);
    Rerank(p);
}

void GameState::AddPoints(const std::string& id, int points, bool award) {
    std::lock_guard lock(mutex_);
    auto it = players_.find(id);
    if (it == players_.end()) return;
    PlayerAccount& p = it->second;
    p.points = Clamp32(static_cast<int64_t>(p.points) + points);
    if (award) p.awardsGold = Clamp32(static_cast<int64_t>(p.awardsGold) + 1);
    MarkDirty(p);
    Rerank(p);
}

void GameState::AddFish(const std::string& id, double weight) {
    std::lock_guard lock(mutex_);
    auto it = players_.find(id);
    if (it == players_.end()) return;
    PlayerAccount& p = it->second;
    p.totalFish = Clamp32(static_cast<int64_t>(p.totalFish) + 1);
    p.totalFishWeight += weight;
    MarkDirty(p);
    Rerank(p);
}

std::vector<protocol::RankingEntry> GameState::RankingPage(int offset, int limit) {
    std::vector<protocol::RankingEntry> out;
    if (offset < 0 || limit <= 0) return out;
    std::lock_guard lock(mutex_);
    for (auto& id : ranking_.Page(static_cast<size_t>(offset), static_cast<size_t>(limit))) {
        const PlayerAccount& p = players_.at(id);
        out.push_back({p.id, p.name, p.level, p.points, p.totalFish, static_cast<float>(p.totalFishWeight), p.awardsGold});
    }
    return out;
}

protocol::GetMyRankingData GameState::MyRanking(const std::string& id) {
    protocol::GetMyRankingData d;
    std::lock_guard lock(mutex_);
    d.totalUsers = static_cast<int>(ranking_.size());
    auto it = players_.find(id);
    if (it == players_.end()) return d;
    const PlayerAccount& p = it->second;
    if (auto pos = ranking_.PositionOf(id)) d.position = static_cast<int>(*pos);
    d.playerID = p.id;
    d.playerName = p.name;
    d.level = p.level;
    d.rankingPoints = p.points;
    d.totalFish = p.totalFish;
    d.totalFishWeight = static_cast<float>(p.totalFishWeight);
    d.awardsGold = p.awardsGold;
    return d;
}

bool GameState::IsNameTaken(const std::string& name, const std::string& exceptId) {
    std::lock_guard lock(mutex_);
    auto it = names_.find(Lower(CleanName(name)));
    if (it == names_.end()) return false;
    for (auto& id : it->second)
        if (id != exceptId) return true;
    return false;
}

bool GameState::ClaimName(const std::string& id, const std::string& name) {
    std::lock_guard lock(mutex_);
    auto pit = players_.find(id);
    if (pit == players_.end()) return false;
    auto it = names_.find(Lower(CleanName(name)));
    if (it != names_.end())
        for (auto& other : it->second)
            if (other != id) return false;
    SetNameLocked(pit->second, name);
    MarkDirty(pit->second);
    return true;
}

void GameState::EnsureRoundLocked() {
    int64_t now = now_();
    if (roundEnd_ != 0 && now < roundEnd_) return;
    // Rounds end at midnight UTC; a long pause skips the rounds nobody played.
    int64_t next = (now / kRoundSeconds + 1) * kRoundSeconds;
    std::vector<RecordMessage> won;
    if (roundEnd_ != 0) {
        std::vector<const DailyRecord*> ordered;
        for (auto& [fish, r] : records_) ordered.push_back(&r);
        std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->fishId < b->fishId; });
        for (auto* r : ordered) won.push_back({r->playerId, r->fishId, r->weight});
    }
    {
        std::lock_guard s(storageMutex_);
        storage_.StartRecordsRound(next, won);
    }
    records_.clear();
    pendingRecords_.clear();  // they belonged to the round that just ended
    messages_.insert(messages_.end(), won.begin(), won.end());
    roundEnd_ = next;
}

protocol::RecordsTime GameState::RecordsTimes() {
    std::lock_guard lock(mutex_);
    EnsureRoundLocked();
    return {Clamp32(roundEnd_), Clamp32(now_())};
}

std::vector<protocol::RecordsEntry> GameState::Records() {
    std::lock_guard lock(mutex_);
    EnsureRoundLocked();
    std::vector<protocol::RecordsEntry> out;
    for (auto& [fish, r] : records_)
        out.push_back({r.playerId, r.playerName, r.playerCountry, r.fishId, static_cast<float>(r.weight), r.baitId, r.mapId});
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.fishID < b.fishID; });
    return out;
}

std::vector<protocol::RecordsMessageEntry> GameState::RecordMessages(const std::string& id) {
    std::lock_guard lock(mutex_);
    EnsureRoundLocked();
    std::vector<protocol::RecordsMessageEntry> out;
    for (auto& m : messages_)
        if (m.playerId == id) out.push_back({m.playerId, m.fishId, static_cast<float>(m.weight)});
    return out;
}

void GameState::ClearRecordMessages(const std::string& id) {
    std::lock_guard lock(mutex_);
    std::erase_if(messages_, [&](const RecordMessage& m) { return m.playerId == id; });
    std::lock_guard s(storageMutex_);
    storage_.ClearRecordMessages(id);
}

GameState::RecordOutcome GameState::CheckRecord(const std::string& id, const protocol::SendFishData& fish) {
    RecordOutcome out;
    std::lock_guard lock(mutex_);
    EnsureRoundLocked();
    auto pit = players_.find(id);
    if (pit == players_.end()) return out;
    auto it = records_.find(fish.fishID);
    if (it != records_.end() && !(fish.weight > it->second.weight)) return out;
    std::string previousId, previousName;
    if (it != records_.end()) {
        previousId = it->second.playerId;
        previousName = it->second.playerName;
    }
    const PlayerAccount& p = pit->second;
    DailyRecord r{fish.fishID, p.id, p.name, p.country, fish.weight, fish.baitID, fish.mapID, now_()};
    // Written by the next Flush: no disk work while every connection waits on this lock.
    records_[fish.fishID] = r;
    pendingRecords_[fish.fishID] = r;
    out.isRecord = true;
    out.toSender = {fish.fishID, fish.weight, previousId.empty() ? std::string("NO") : previousName};
    if (!previousId.empty() && previousId != id) {
        out.beatenPlayer = previousId;
        out.toBeaten = {fish.fishID, fish.weight, p.name};
    }
    return out;
}

bool GameState::IsBanned(const std::string& id) {
    std::lock_guard lock(mutex_);
    return banned_.count(id) > 0;
}

void GameState::SetBanned(const std::string& id, bool banned) {
    std::lock_guard lock(mutex_);
    {
        std::lock_guard s(storageMutex_);
        storage_.SetBanned(id, banned);
    }
    if (banned) banned_.insert(id);
    else banned_.erase(id);
    auto it = players_.find(id);
    if (it != players_.end()) Rerank(it->second);
}

std::vector<std::string> GameState::RefreshBans() {
    std::vector<std::string> ids;
    {
        std::lock_guard s(storageMutex_);
        ids = storage_.BannedIds();
    }
    std::unordered_set<std::string> now(ids.begin(), ids.end());
    std::vector<std::string> added;
    std::lock_guard lock(mutex_);
    for (auto& id : ids)
        if (!banned_.count(id)) added.push_back(id);
    std::vector<std::string> lifted;
    for (auto& id : banned_)
        if (!now.count(id)) lifted.push_back(id);
    banned_ = std::move(now);
    for (auto& id : added)
        if (auto it = players_.find(id); it != players_.end()) Rerank(it->second);
    for (auto& id : lifted)
        if (auto it = players_.find(id); it != players_.end()) Rerank(it->second);
    return added;
}

void GameState::Flush() {
    std::vector<PlayerAccount> batch;
    std::vector<DailyRecord> records;
    std::unique_lock lock(mutex_);
    batch.reserve(dirty_.size());
    for (PlayerAccount* p : dirty_) {
        p->dirty = false;
        batch.push_back(*p);
    }
    dirty_.clear();
    for (auto& [fish, r] : pendingRecords_) records.push_back(r);
    pendingRecords_.clear();
    // Storage is taken before the state is let go, so a round cannot end between the copy
    // and the write; the handlers carry on while the disk works.
    std::unique_lock storage(storageMutex_);
    lock.unlock();
    try {
        storage_.SavePlayers(batch);
        for (auto& r : records) storage_.SaveRecord(r);
    } catch (...) {
        storage.unlock();
        // Keep them pending so the next flush tries again.
        std::lock_guard again(mutex_);
        for (auto& p : batch)
            if (auto it = players_.find(p.id); it != players_.end()) MarkDirty(it->second);
        for (auto& r : records) pendingRecords_.try_emplace(r.fishId, r);
        throw;
    }
}

size_t GameState::playerCount() {
    std::lock_guard lock(mutex_);
    return players_.size();
}

std::optional<PlayerAccount> GameState::Player(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto it = players_.find(id);
    if (it == players_.end()) return std::nullopt;
    return it->second;
}

}  // namespace lakeside::server
