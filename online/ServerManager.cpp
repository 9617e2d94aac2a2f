/*
 * Keeps the connection to the game server and turns its events into profile changes, calls to open
 * screens and answers for waiting requests. Each frame Update polls the socket, runs the events
 * through handlers_, settles the login state, sends a changed snapshot and expires slot requests.
 * The login state is tied to connection numbers: one for the login sent, one for the login
 * accepted, one for the login refused. A stored version number decides at login whether the local
 * profile or the server's copy wins. Request methods only send; answers arrive later through the
 * handlers.
 */
#include "online/ServerManager.h"

#include <charconv>
#include <chrono>

#include "core/CloudSaveManager.h"
#include "core/GameManager.h"
#include "core/OnlineScreens.h"
#include "online/ServerGamesService.h"
#include "online/ServerValueRules.h"
#include "online/protocol/ProtocolEvents.h"
#include "online/protocol/ProtocolRecords.h"
#include "online/protocol/SecureRandom.h"
#include "online/protocol/TransferCode.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/json/JsonCodec.h"
#include "platform/json/JsonHelper.h"
#include "platform/services/SystemLanguage.h"
#include "platform/store/PlayerPrefs.h"

namespace lakeside {

namespace ev = ProtocolEvents;
using namespace protocol;

namespace {

// The value sent as the player's country is the name of the detected system language.
std::string Country() { return SystemLanguage::Name(SystemLanguage::Detect()); }

template <class T>
std::vector<T> ReadArray(const std::string& text) {
    return JsonHelper::FromJson<T>(JsonHelper::fixJson(text));
}

// Like the platform's integer parse: optional sign, surrounding blanks allowed, 32 bits.
std::optional<int> ParseInt32(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    // std::from_chars does not accept a leading plus, so it is taken off here; a minus it reads
    // itself.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text has to be used up: "12a" stops at the letter and gives nothing, and so does
    // 3000000000, which does not fit into 32 bits.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

// A fish id is an index into gameFish. An id outside the table gives null, so callers can pass on
// what the server sent and test the result.
const GameFish* Fish(int id) {
    GameManager* gm = GameManager::Instance();
    if (!gm || id < 0 || static_cast<size_t>(id) >= gm->gameFish.size()) return nullptr;
    return &gm->gameFish[static_cast<size_t>(id)];
}

// Finds the first component that implements T, by trying a cast on each one found in the world.
// Handlers can so reach a screen through its interface without knowing its class; null means that
// none was found.
template <class T>
T* Open(World& w) {
    for (Component* c : w.FindObjectsOfType<Component>())
        if (auto* p = dynamic_cast<T*>(c)) return p;
    return nullptr;
}

}  // namespace

// Gives the platform name for the login record. Numbers outside 0 to 4 get the same name as 4,
// which LoginRoutine also passes when there is no GameManager.
const char* ServerManager::PlatformName(int platform) {
    switch (platform) {
        case 0: return "Android";
        case 1: return "IOS";
        case 2: return "Switch";
        case 3: return "Facebook";
        case 4: return "Linux";
        default: return "Linux";
    }
}

ServerManager::ServerManager()
    : localClock([] {
          // The device's own clock in whole seconds since the Unix epoch, against which the
          // GET_UNIX_TIME handler checks the server's answer.
          return static_cast<int64_t>(
              std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
      }),
      clockTolerance(ServerValueRules::kClockTolerance) {}
ServerManager::~ServerManager() = default;

void ServerManager::Awake() {
    // A second instance destroys itself before it registers anything. Start, Update and OnDestroy
    // test instance too, so the duplicate cannot open a connection of its own or unregister the
    // first one.
    if (instance && instance != this) {
        world().Destroy(gameObject);
        return;
    }
    instance = this;
    IOnlineReporter::Register(this);
    IAccountService::Register(this);
    // Update and several event handlers use games_ without a null check, so it has to exist before
    // they run.
    games_ = std::make_unique<ServerGamesService>(*this);
    // Keeps the object, and with it the connection and the login, across scene changes.
    world().DontDestroyOnLoad(gameObject);
    UseStoredAccount();
}

// The installation's account: the one in the store, or a new one made now. Ids come from the
// system's secure generator, so no two installations share one and nobody can guess one.
void ServerManager::UseStoredAccount() {
    accountId_ = PlayerPrefs::GetString(kAccountIdKey);
    if (accountId_.empty()) {
        accountId_ = protocol::SecureRandom::Hex(protocol::TransferCode::kIdHexDigits);
        // With accountId_ left empty Update starts no login, and the game goes on without the
        // server.
        if (accountId_.empty()) {
            Log::Error("cannot make an account id: the system gives no random bits; staying offline");
            return;
        }
        PlayerPrefs::SetString(kAccountIdKey, accountId_);
        Log::Info("new account {}", accountId_);
    }
    // The stored id wins over the one in the profile. Requests name the player by the profile's
    // id, so the two have to agree.
    if (PlayerData* p = GameManager::Profile()) p->playerID = accountId_;
}

void ServerManager::Start() {
    if (instance != this) return;
    // A set serverUrl wins over the default. If both are empty no socket is made, and Send then
    // drops what it is given.
    std::string url = serverUrl.empty() ? defaultServerUrl : serverUrl;
    // A socket that exists already is kept and only connected below if needed.
    if (!socket && !url.empty()) {
        SocketIoClient::Options o;
        o.url = url;
        o.caFile = defaultServerCa;
        o.reconnect = autoReconnect;
        o.logger = Log::Logger();
        socket = std::make_unique<SocketIoClient>(o);
    }
    // A failed connect is only logged. Update looks at the connection each frame and logs in when
    // it is up.
    if (socket && !socket->connected() && !socket->Connect()) Log::Warn("server connection: {}", socket->lastError());
    // Events reach HandleEvent only through Poll in Update, so the table can be filled after the
    // connect.
    RegisterHandlers();
}

void ServerManager::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    IOnlineReporter::Unregister(this);
    IAccountService::Unregister(this);
    // Waiting slot requests are failed while the service still exists, so their callers get an
    // answer before it is destroyed.
    if (games_) games_->SignInLost();
    games_.reset();
    Log::Info("Destroy!!!");
    // The last change of purse, level or points goes out before the close, or the next
    // login would hand back the older values.
    if (isLogged && ProfileSnapshot() != lastSnapshot_) SendAllPlayerSaveData();
    if (socket) socket->Close();
}

void ServerManager::Update() {
    if (instance != this) return;
    // Events are handled before the checks below, so a login that was accepted and then lost
    // within one frame is taken back in that same frame.
    if (socket)
        for (auto& e : socket->Poll()) HandleEvent(e.name, e.text);

    bool up = socket && socket->connected();
    // Logged in on connection 3 and now seeing 4 means there was a drop, even though the socket is
    // up again.
    uint64_t connection = socket ? socket->connectionCount() : 0;
    // A loss between two frames still shows as a new connection.
    if (isLogged && (!up || connection != loggedConnection_)) {
        isLogged = false;
        games_->SignInLost();
    }
    // A login that went out on a connection since lost can never be confirmed.
    if (isLogging && loginSent_ && connection != loginConnection_) isLogging = false;
    // No login before the account is known, and after a refusal none until a new connection.
    if (up && !isLogged && !isLogging && !accountId_.empty() && connection != refusedConnection_) LoginPlayer();
    SendSnapshotWhenChanged();
    games_->ExpireRequests(Time::unscaledTime());
}

// Packs the four values that ON_LOGIN_DATA overwrites, so that a change in one of them can be
// found by comparison. Gives nothing when there is no profile.
std::optional<ServerManager::Snapshot> ServerManager::ProfileSnapshot() {
    PlayerData* p = GameManager::Profile();
    if (!p) return std::nullopt;
    return Snapshot{p->playerGoldCoins, p->playerSilverCoins, p->playerLevel, p->playerPoints};
}

// The server hands its snapshot back at every login, so it must hear of every change of
// purse, level or points, or the next login would undo them; at most once a second.
void ServerManager::SendSnapshotWhenChanged() {
    if (!isLogged) return;
    auto now = ProfileSnapshot();
    if (!now || now == lastSnapshot_) return;
    // A change held back here is not lost: lastSnapshot_ stays as it was, so later frames find the
    // difference again. After a send at 10.0 s, changes at 10.2 s and 10.6 s go out together at
    // about 11.0 s.
    if (Time::unscaledTime() - lastSnapshotAt_ < 1.f) return;
    SendAllPlayerSaveData();
}

// The code carries both the account id and its login secret, the pair SignInWithCode reads back.
// The text is empty when Encode gives no code.
std::string ServerManager::TransferCodeText() const {
    std::string secret = PlayerPrefs::GetString(kAccountSecretKey);
    return protocol::TransferCode::Encode(accountId_, secret).value_or("");
}

// Switches this installation to the account in the code. A code that cannot be decoded changes
// nothing and puts a text key into error, which may be null. A result of true means the switch is
// stored, not that the server has accepted the new login.
bool ServerManager::SignInWithCode(const std::string& code, std::string* error) {
    auto account = protocol::TransferCode::Decode(code);
    if (!account) {
        if (error) *error = "TRANSFER_CODE_WRONG";
        return false;
    }
    PlayerPrefs::SetString(kAccountIdKey, account->playerId);
    PlayerPrefs::SetString(kAccountSecretKey, account->secret);
    // That account's cloud copy replaces this profile once the server accepts the login;
    // until then nothing of this profile may be written to its slot.
    PlayerPrefs::SetInt(CloudSaveManager::kForceLoadKey, 0);
    accountId_ = account->playerId;
    if (PlayerData* p = GameManager::Profile()) p->playerID = accountId_;
    Log::Info("switching to account {}", accountId_);
    isLogged = false;
    // A routine still waiting for the connection sends the new account; one already sent
    // belonged to the old one.
    if (loginSent_) isLogging = false;
    // A refusal of the old account must not keep Update from logging in with the new one on the
    // same connection.
    refusedConnection_ = 0;
    // The values last sent belonged to the old account and are no reference for the new one.
    lastSnapshot_.reset();
    PlayerPrefs::SetInt(kSnapshotVersionKey, 0);  // that account's copy is the one to take
    // Has to be called here: isLogged is already false, so the loss check in Update would not fail
    // the requests still waiting.
    games_->SignInLost();
    // The server keeps a connection with the account it first logged in; a new one is needed.
    if (socket && socket->connected()) socket->DropConnection();
    return true;
}

void ServerManager::LoginPlayer() { StartRoutine(LoginRoutine()); }

// Waits frame by frame for the socket and the connection, then sends the login record. The outcome
// arrives later as an event. isLogging is set before the first wait, so Update does not start a
// second routine in the meantime.
Routine ServerManager::LoginRoutine() {
    isLogging = true;
    loginSent_ = false;
    while (!socket) {
        Log::Info("User waiting for socket connect...");
        co_await NextFrame{};
    }
    while (!socket->connected()) {
        Log::Info("User waiting for connect...");
        co_await NextFrame{};
    }
    PlayerLoginData d;
    // Read after the waits, so an account switched in the meantime is the one that logs in.
    d.playerID = accountId_;
    if (PlayerData* p = GameManager::Profile()) {
        p->playerID = accountId_;
        d.playerName = p->playerName;
    }
    // The secret comes from the USER_LOGIN_SECRET handler or from a transfer code; a new account
    // has none until the server issues it.
    d.secret = PlayerPrefs::GetString(kAccountSecretKey);
    GameManager* gm = GameManager::Instance();
    d.platform = PlatformName(gm ? static_cast<int>(gm->platform) : 4);
    d.playerCountry = Country();
    // Noted just before sending. If the count has moved on when Update looks again, the answer to
    // this login can no longer come. The accept and refuse handlers copy this number as well.
    loginConnection_ = socket->connectionCount();
    loginSent_ = true;
    SendRecord(ev::USER_LOGING, d);
    Log::Info("User loged");
}

// Runs the handler registered under the event's name. Exceptions end here, so one bad answer does
// not stop the remaining events of the same poll.
void ServerManager::HandleEvent(const std::string& name, const std::string& text) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        Log::Debug("server event {} has no handler", name);
        return;
    }
    try {
        it->second(text);
    } catch (const std::exception& e) {
        // Bad JSON stops the handler before anything changed.
        Log::Warn("server event {} ignored: {}", name, e.what());
    }
}

// Fills the table from event name to handler, one per name. Handlers look up the profile and the
// screens when they run, so neither has to exist at this point.
void ServerManager::RegisterHandlers() {
    handlers_.clear();
    auto on = [this](const char* event, std::function<void(const std::string&)> fn) { handlers_[event] = std::move(fn); };

    on(ev::USER_LOGIN, [this](const std::string&) {
        Log::Info("Loged success - recieving data...");
        isLogged = true;
        isLogging = false;
        // Copied from the login and not read from the socket: after a quick reconnect the current
        // count would already be the new one, and Update would miss the loss.
        loggedConnection_ = loginConnection_;
        // The login data that follows is the server's snapshot; only later changes are news.
        lastSnapshot_ = ProfileSnapshot();
        lastSnapshotAt_ = Time::unscaledTime();
        // The answer sets currentTimeUnix, on which the daily spin and the check of the records
        // round end depend.
        GetCurrentUnixTime();
        GetRecordsMessages();
        // Comes after isLogged is set, because a completion may send a slot request right away and
        // would be turned down without it.
        games_->SignInSettled(IGamesService::SignInStatus::Success);
    });

    on(ev::USER_BANED, [this](const std::string&) {
        PlayerData* p = GameManager::Profile();
        Log::Info("Player Banned... id:" + (p ? p->playerID : std::string()));
        isBaned = true;
        // Callers waiting in Authenticate get a failure and are not left without an answer.
        games_->SignInSettled(IGamesService::SignInStatus::Failed);
    });

    on(ev::USER_LOGIN_SECRET, [](const std::string& text) {
        auto d = json::FromText<LoginSecretData>(text);
        // The id is compared with the one in the store now. After a switch of account, a late
        // answer for the old one would otherwise overwrite the secret that came with the transfer
        // code.
        if (d.playerID != PlayerPrefs::GetString(kAccountIdKey) ||
            !TransferCode::IsHex(d.secret, TransferCode::kSecretHexDigits)) {
            Log::Warn("login secret ignored: not for this account or not of the issued form");
            return;
        }
        PlayerPrefs::SetString(kAccountSecretKey, d.secret);
        Log::Info("account {}: the server issued its login secret", d.playerID);
    });

    on(ev::USER_LOGIN_REFUSED, [this](const std::string& text) {
        auto d = json::FromText<LoginRefusedData>(text);
        Log::Warn("the server refused the login of account {} ({}); playing offline", d.playerID, d.reason);
        isLogging = false;
        // Ties the refusal to the connection the login used, so the next try waits for a
        // reconnect. Without it Update would send the login again after each refusal.
        refusedConnection_ = loginConnection_;
        games_->SignInSettled(IGamesService::SignInStatus::Failed);
    });

    on(ev::ON_LOGIN_DATA, [this](const std::string& text) {
        auto d = json::FromText<OnGetDataLogin>(text);
        PlayerData* p = GameManager::Profile();
        if (!p) return;
        GameManager* gm = GameManager::Instance();
        // The highest level is the last index of the table: 51 entries allow levels up to 50.
        // Without a table of at least two entries the limit is 1000.
        int maxLevel = gm && gm->LevelsExp.size() > 1 ? static_cast<int>(gm->LevelsExp.size()) - 1 : 1000;
        if (auto why = ServerValueRules::RefuseLoginData(d, maxLevel)) {
            Log::Warn("login data from the server refused ({}); the profile is kept", *why);
            return;
        }
        // Progress made while the server was away is newer than its copy: it is sent, not lost.
        int local = PlayerPrefs::GetInt(kSnapshotVersionKey);
        // On a tie the server wins. Local 7 against 5 keeps the profile and sends it as version 8;
        // local 5 against 5 or 6 takes the server's values.
        if (local > d.snapshotVersion) {
            Log::Info("the profile (snapshot {}) is newer than the server's copy ({}); sending it", local, d.snapshotVersion);
            SendAllPlayerSaveData();
            return;
        }
        // Taking over the server's number puts both counters level, so the next local change
        // counts one above it.
        PlayerPrefs::SetInt(kSnapshotVersionKey, d.snapshotVersion);
        p->playerPoints = d.RANKING_POINTS;
        p->playerLevel = d.LEVEL;
        p->playerGoldCoins = d.GOLD_COINS;
        p->playerSilverCoins = d.SILVER_COINS;
        p->SavePlayerData();
        // Makes the values just received the reference, or SendSnapshotWhenChanged would send them
        // straight back as a change.
        lastSnapshot_ = ProfileSnapshot();
    });

    on(ev::USER_SAVE_CLOUD_GAME, [this](const std::string& text) { games_->SaveAnswered(text); });
    on(ev::USER_LOAD_CLOUD_GAME, [this](const std::string& text) { games_->LoadAnswered(text); });
    on(ev::USER_DELETE_CLOUD_GAME, [this](const std::string& text) { games_->DeleteAnswered(text); });

    on(ev::USER_DOWNLOAD_RECORDS_MESSAGES, [](const std::string& text) {
        auto list = ReadArray<RecordsMessageEntry>(text);
        PlayerData* p = GameManager::Profile();
        // An empty list leaves the stored messages in place and does not clear them.
        if (!p || list.empty()) return;
        GameManager* gm = GameManager::Instance();
        // Each message pays coins and points: only messages of real records are taken.
        if (auto why = ServerValueRules::RefuseRecordMessages(list, gm ? static_cast<int>(gm->gameFish.size()) : 0)) {
            Log::Warn("record messages from the server refused ({}); the profile is kept", *why);
            return;
        }
        p->DailyRecordsMessages.clear();
        for (auto& m : list) p->DailyRecordsMessages.emplace_back(m.playerID, m.fishID, m.weight);
        Log::Info("Check and get dayly records messages success - recieving data...");
    });

    on(ev::USER_DOWNLOAD_RECORDS, [this](const std::string& text) {
        Log::Info(std::string("ON_GET_RECORDS - isSocketConnected: ") + (socket && socket->connected() ? "True" : "False"));
        auto list = ReadArray<RecordsEntry>(text);
        PlayerData* p = GameManager::Profile();
        if (!p) return;
        // Unlike the messages above, an empty list does clear the stored records.
        p->DailyRecords.clear();
        for (auto& r : list)
            p->DailyRecords.emplace_back(r.playerID, r.playerName, r.playerCountry, r.fishID, r.weight, r.baitID, r.mapID);
        if (auto* screen = Open<DailyRecordsScreen>(world())) screen->RecordsLoaded();
        Log::Info("Get currently daily records success - recieving data...");
    });

    on(ev::USER_DOWNLOAD_RECORDS_TIMES, [](const std::string& text) {
        auto t = json::FromText<RecordsTime>(text);
        PlayerData* p = GameManager::Profile();
        if (!p) return;
        // The round end is checked against the last clock taken from the server; a refused one
        // leaves the stored end as it is.
        if (auto why = ServerValueRules::RefuseRoundEnd(t.timeEnd, p->currentTimeUnix)) {
            Log::Warn("records round end {} from the server refused ({})", t.timeEnd, *why);
            return;
        }
        p->timeRecordsReset = t.timeEnd;
        Log::Info("Get records Times success - recieving data...");
    });

    // Builds the notice for both record events. setNewRecord is used as the fish id. isBeat is
    // shown in bold as the other side of the record, except that "NO" in a new record selects the
    // text without it.
    auto recordNotice = [](const std::string& text, bool beaten) {
        auto r = json::FromText<NewRecordData>(text);
        GameManager* gm = GameManager::Instance();
        const GameFish* f = Fish(r.setNewRecord);
        if (!gm || !f) {
            Log::Warn("record notice for unknown fish {}", r.setNewRecord);
            return;
        }
        std::string fishName = GameManager::GetText(f->name_language_key);
        std::string msg;
        if (beaten) msg = GameManager::GetText("YOUR_RECORD_HAS_BEATED") + " <b>" + r.isBeat + "</b> (" + fishName + ")";
        else if (r.isBeat == "NO") msg = GameManager::GetText("NEW_DAILY_RECORD") + " " + fishName;
        else msg = GameManager::GetText("BEAT_DAILY_RECORD") + " " + fishName + " (<b>" + r.isBeat + "</b>) ";
        gm->BuildQuickNotification(f->image, msg);
    };
    // The handlers hold a copy of recordNotice, because the local one is gone once
    // RegisterHandlers returns.
    on(ev::USER_SET_RECORD, [recordNotice](const std::string& text) { recordNotice(text, false); });
    on(ev::USER_BEATEN_RECORD, [recordNotice](const std::string& text) { recordNotice(text, true); });

    on(ev::NEW_TOURNAMENT_STARTED, [this](const std::string& text) {
        auto n = json::FromText<NewTournamentNotyficationData>(text);
        GameManager* gm = GameManager::Instance();
        if (!gm || gm->_playerData.CurrentLocationInfo.locationType == PlayerData::CCurrentLocation::Tournament) return;
        // The name the map screen shows on the pin; an unknown map leaves it empty.
        std::string map;
        map = gm->LocationName(n.map_id);
        gm->BuildQuickNotification(tournamentIcon, GameManager::GetText("NEW_TOURNAMENT_STARTED") + " - " + map);
    });

    on(ev::USER_GET_CURRENT_TOURNAMENT, [this](const std::string& text) {
        auto d = json::FromText<TournamentData>(text);
        if (auto* s = Open<TournamentScreen>(world())) {
            s->CurrentTournament(d);
            Log::Info("get tournament data");
        }
    });

    on(ev::USER_GET_TOURNAMENT_DATA_BY_ID, [this](const std::string& text) {
        auto d = json::FromText<CurrentTournamentData>(text);
        if (auto* s = Open<TournamentScreen>(world())) s->TournamentStatus(d);
    });

    on(ev::USER_JOIN_TOURNAMENT, [this](const std::string& text) {
        auto d = json::FromText<TournamentJoinedData>(text);
        // The fee is taken for a granted join only, screen open or not; a fee the purse cannot
        // pay, or one out of range, gives the seat back.
        bool paid = false;
        if (d.JOINED == "YES") {
            PlayerData* p = GameManager::Profile();
            auto refused = ServerValueRules::RefuseEntryFee(d);
            if (refused) Log::Warn("tournament join answer refused ({}); the purse is kept", *refused);
            // The order of the tests matters: SubCoins is reached only after the fee and the coin
            // type have passed, so a refused answer leaves the purse alone. A fee of 0 counts as
            // paid without calling it.
            paid = !refused && p && (d.COINS_TYPE == 0 || d.COINS_TYPE == 1) &&
                   (d.COINS_VALUE == 0 || p->SubCoins(d.COINS_TYPE, d.COINS_VALUE));
            if (!paid) {
                Log::Warn("tournament {}: the fee of {} coins of type {} could not be taken; leaving", d.ID, d.COINS_VALUE,
                          d.COINS_TYPE);
                SendRecord(ev::LEAVE_TOURNAMENT, LeaveTournamentData{d.ID, p ? p->playerID : PlayerId()});
            }
        }
        // The screen gets paid next to the answer, because JOINED can be "YES" while the fee could
        // not be taken.
        if (auto* s = Open<TournamentScreen>(world())) s->Joined(d, paid);
    });

    on(ev::USER_GET_TOURNAMENT_PARTICIPANTS, [this](const std::string& text) {
        // The text is handed on as it came, and the tracker does the reading.
        if (auto* t = Open<TournamentTracker>(world())) t->PutParticipantsToList(text);
    });

    on(ev::GET_UNIX_TIME, [this](const std::string& text) {
        Log::Info("get unix time " + text);
        PlayerData* p = GameManager::Profile();
        if (!p) return;
        auto v = ParseInt32(text);
        if (!v) {
            // Text that is not a 32-bit number sets the clock to 0, while a number that
            // RefuseClock turns down keeps the last value.
            p->currentTimeUnix = 0;
            return;
        }
        // An absurd clock must not date the daily spin, boosts or records: the last good one stays.
        if (auto why = ServerValueRules::RefuseClock(*v, localClock(), clockTolerance)) {
            Log::Warn("clock answer from the server not used: {}", *why);
            return;
        }
        p->currentTimeUnix = *v;
        // Called only once a clock value has been accepted, since the spinner check compares
        // against it.
        CheckSpinner();
    });

    on(ev::USER_CATCH_FISH, [this](const std::string& text) {
        auto d = json::FromText<PlayerCatchFishInfoData>(text);
        // The private tracker is looked for only when no tournament tracker is found, so one catch
        // is shown in one place.
        if (auto* t = Open<TournamentTracker>(world())) t->ShowPlayerCatchFishInfo(d.playerID, d.playerName, d.fishID, d.weight);
        else if (auto* pt = Open<PrivateTournamentTracker>(world()))
            pt->ShowPlayerCatchFishInfo(d.playerID, d.playerName, d.fishID, d.weight);
    });

    on(ev::USER_GET_RANKINGS, [this](const std::string& text) {
        auto rows = ReadArray<RankingEntry>(text);
        auto* s = Open<RankingScreen>(world());
        if (!s) return;
        std::vector<CRankings> page;
        for (auto& r : rows) {
            // Position is not filled in for page rows; RankingsUI works it out from the page and
            // the index.
            CRankings c;
            c.id = r.PLAYER_ID;
            c.name = r.PLAYER_NAME;
            c.level = r.LEVEL;
            c.points = r.RANKING_POINTS;
            c.fishCaught = r.TOTAL_FISH;
            c.weightOfFish = r.TOTAL_FISH_WEIGHT;
            c.tournamentsWon = r.AWARDS_GOLD;
            page.push_back(std::move(c));
        }
        s->PutRankingPage(page);
    });

    on(ev::USER_GET_MY_RANKING, [this](const std::string& text) {
        auto* s = Open<RankingScreen>(world());
        if (!s) return;
        Log::Info("data: " + text);
        auto d = json::FromText<GetMyRankingData>(text);
        CRankings c;
        // The player's own row needs the position from the server, because it may lie outside the
        // page on show.
        c.position = d.position;
        c.id = d.playerID;
        c.name = d.playerName;
        c.level = d.level;
        c.points = d.rankingPoints;
        c.fishCaught = d.totalFish;
        c.weightOfFish = d.totalFishWeight;
        c.tournamentsWon = d.awardsGold;
        s->SetMyRanking(c, d.totalUsers);
    });

    on(ev::USER_GET_PRIVATE_TOURNAMENTS, [this](const std::string& text) {
        Log::Info("jsonString private tournaments: " + text);
        std::vector<PrivateTournamentData> list;
        // The NOT_AVAILABLE answer is tested before any parsing. It leaves the list empty, and
        // that empty list still replaces the old rooms.
        if (text != ev::NOT_AVAILABLE) list = ReadArray<PrivateTournamentData>(text);
        if (auto* holder = Open<PrivateTournamentList>(world())) holder->ReplaceTournaments(list);
        if (text != ev::NOT_AVAILABLE) Log::Info("Get currently private tournaments records success - recieving data...");
        // Called after the holder has its new list, so a screen that reads the holder now finds
        // the new rooms.
        if (auto* s = Open<PrivateTournamentScreen>(world())) s->PutTournaments();
    });

    // The fees follow the server's answers whether or not a screen is open: the server took
    // (or gave back) exactly these coins on its own copy of the purse.
    on(ev::USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE, [this](const std::string& text) {
        Log::Info("Create private tournament");
        auto s = ReadStatus(text);
        PlayerData* p = GameManager::Profile();
        if (p && s.COINS_VALUE > 0 && !p->SubCoins(0, s.COINS_VALUE)) {
            // The purse cannot pay what the server took: the room is called off again.
            Log::Warn("private tournament {}: the fee of {} silver could not be taken; cancelling", s.tournamentID,
                      s.COINS_VALUE);
            // Marked before the cancel goes out, because the cancel answer may carry the room's
            // fee. With a fee of 50 and 30 silver in the purse, SubCoins fails, the room is
            // marked, and its cancellation adds nothing.
            unpaidRooms_.insert(s.tournamentID);
            CancelMyPrivateTournaments(s.tournamentID);
            return;
        }
        if (auto* c = Open<PrivateTournamentCreation>(world())) c->CreateSuccess();
    });
    // Despite its name this event is treated as a refused creation, and its reason goes to the
    // creation panel.
    on(ev::USER_PRIVATE_TOURNAMENTS_STATUS_READY, [this](const std::string& text) {
        Log::Info("Create private tournament failed!");
        auto s = ReadStatus(text);
        if (auto* c = Open<PrivateTournamentCreation>(world())) c->CreateRefused(s.REASON);
    });
    on(ev::USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE, [this](const std::string& text) {
        Log::Info("Canceled private tournament");
        auto s = ReadStatus(text);
        PlayerData* p = GameManager::Profile();
        // Exactly the fee recorded for that room, and nothing for one this purse never paid.
        bool paid = unpaidRooms_.erase(s.tournamentID) == 0;
        // Erasing also uses up the mark, so it holds back the refund of that one room only. An
        // answer without a positive fee adds nothing.
        if (p && paid && s.COINS_VALUE > 0) p->AddCoins(0, s.COINS_VALUE, true);
        // The waiting window goes with the room even where no list is being asked for.
        if (s.tournamentID > 0)
            if (auto* holder = Open<PrivateTournamentList>(world())) holder->RemoveTournament(s.tournamentID);
        if (auto* c = Open<PrivateTournamentCreation>(world())) c->CancelSuccess();
    });
    on(ev::USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_SUCCESS, [this](const std::string& text) {
        Log::Info("Joined private tournament");
        auto s = ReadStatus(text);
        PlayerData* p = GameManager::Profile();
        if (p && s.COINS_VALUE > 0 && !p->SubCoins(s.COINS_TYPE, s.COINS_VALUE))
            Log::Warn("private tournament {}: the fee of {} coins of type {} could not be taken", s.tournamentID,
                      s.COINS_VALUE, s.COINS_TYPE);
        if (auto* s2 = Open<PrivateTournamentScreen>(world())) {
            s2->RefreshContentAndClear();
            s2->JoinSuccess();
        }
    });
    on(ev::USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_FAILED, [this](const std::string& text) {
        Log::Info("Joined private tournament failed");
        auto s = ReadStatus(text);
        if (auto* screen = Open<PrivateTournamentScreen>(world())) {
            screen->RefreshContentAndClear();
            screen->JoinRefused(s.REASON);
        }
    });

    on(ev::USER_GET_PRIVATE_TOURNAMENT_DATA_BY_ID, [this](const std::string& text) {
        auto d = json::FromText<PrivateTournamentParticipantsData>(text);
        if (auto* t = Open<PrivateTournamentTracker>(world())) t->SetParticipants(d);
    });

    on(ev::USER_CHECK_PLAYER_NAME, [this](const std::string& text) {
        auto d = json::FromText<CheckNameResultData>(text);
        if (auto* panel = Open<NameChangePanel>(world())) panel->changeNameResult(d.changeNameResult, d.playerName);
    });
}

// ---------------- requests ----------------

void ServerManager::Send(const char* event, std::optional<std::string> payload) {
    // While the connection is down the request is dropped, like the library would.
    if (socket) socket->Emit(event, std::move(payload));
}

// Sends a record as JSON text. Requests that need a single id or number pass it to Send as plain
// text.
template <class T>
void ServerManager::SendRecord(const char* event, const T& record) {
    Send(event, json::ToText(record));
}

// The id comes from the profile; UseStoredAccount, SignInWithCode and LoginRoutine keep it equal
// to accountId_. Without a profile it is a default id.
static PlayerId OwnPlayerId() {
    PlayerData* p = GameManager::Profile();
    return p ? p->playerID : PlayerId();
}
static std::string PlayerName() {
    PlayerData* p = GameManager::Profile();
    return p ? p->playerName : std::string();
}
static int PlayerLevel() {
    PlayerData* p = GameManager::Profile();
    return p ? p->playerLevel : 0;
}

void ServerManager::GetCurrentUnixTime() { Send(ev::GET_UNIX_TIME); }
void ServerManager::GetRecordsMessages() { Send(ev::GET_RECORDS_MESSAGE, OwnPlayerId()); }
void ServerManager::GetRecords() { Send(ev::GET_RECORDS); }
void ServerManager::GetRecordsTimes() { Send(ev::GET_RECORDS_TIMES); }
void ServerManager::ClearRecordsMessages() { Send(ev::CLEAR_RECORDS_MESSAGE); }

void ServerManager::sendFishForDailyRecord(int fishId, float fishWeight, int baitId, int mapId) {
    SendRecord(ev::CHECK_FISH_FOR_RECORD, SendFishData{OwnPlayerId(), fishId, fishWeight, baitId, mapId});
}

// Sends the profile under the next version number and makes it the new reference for
// SendSnapshotWhenChanged, which then stays quiet until one of the four values changes. Without a
// profile nothing is counted or sent.
void ServerManager::SendAllPlayerSaveData() {
    PlayerData* p = GameManager::Profile();
    if (!p) return;
    PlayerDataStorage s;
    s.playerId = p->playerID;
    s.playerName = p->playerName;
    s.rangingPoints = p->playerPoints;
    s.playerlevel = p->playerLevel;
    s.playerExp = p->playerExp;
    s.silverCoins = p->playerSilverCoins;
    s.goldCoins = p->playerGoldCoins;
    s.totalFish = p->playerTotalFish;
    s.totalFishWeight = p->playerTotalFishWeight;
    s.boostXp = p->boostXP;
    s.boostCoins = p->boostCoins;
    s.spinner = p->spinner;
    // Counted even while the server is away, so the copy made offline wins at the next login.
    s.snapshotVersion = PlayerPrefs::GetInt(kSnapshotVersionKey) + 1;
    PlayerPrefs::SetInt(kSnapshotVersionKey, s.snapshotVersion);
    SendRecord(ev::UPDATE_PLAYER_DATA, s);
    lastSnapshot_ = ProfileSnapshot();
    lastSnapshotAt_ = Time::unscaledTime();
}

void ServerManager::GetCurrentTournament() { Send(ev::GET_CURRENT_TOURNAMENT); }

void ServerManager::GetCurrentTournamentData(int tournamentID) {
    SendRecord(ev::GET_TOURNAMENT_DATA_BY_ID, GetTournamentData{tournamentID, OwnPlayerId()});
}

// Only asks for the seat. The coins are taken when the answer grants it, with the fee and coin
// type named in that answer.
void ServerManager::JoinToTournament(int tournamentID, int coinsType, int coinsValue) {
    SendRecord(ev::JOIN_TOURNAMENT, JoinTournamentData{tournamentID, OwnPlayerId(), PlayerName(), Country(), coinsType, coinsValue});
}

void ServerManager::GetTournamentParticipants(int tournamentID) {
    Send(ev::GET_TOURNAMENT_PARTICIPANTS, std::to_string(tournamentID));
}

void ServerManager::SendTournamentFish(int tournamentID, int typeID, int fishID, float weight) {
    SendRecord(ev::SEND_TOURNAMENT_FISH, TournamentFishData{OwnPlayerId(), PlayerName(), tournamentID, typeID, fishID, weight});
}

// The offset counts rows and not pages: RankingsUI asks for site 2 with 20 rows a page as offset
// 40.
void ServerManager::GetRanking(int offset, int maxItemsView) {
    SendRecord(ev::GET_RANKINGS, GetRankingData{offset, maxItemsView});
}

void ServerManager::GetMyRanking() { Send(ev::GET_MY_RANKING, OwnPlayerId()); }

void ServerManager::SendRankingFish(float fishWeight) {
    SendRecord(ev::SET_FISH_RANKING, SendRankingFishData{OwnPlayerId(), PlayerName(), fishWeight});
}

void ServerManager::SendRankingPoint(int points, bool isAwards) {
    // Points of zero or less are not sent unless isAwards is set; then the record goes out with
    // whatever points it has.
    if (points <= 0 && !isAwards) return;
    SendRecord(ev::SET_POINTS_RANKING, SendRankingPointsData{OwnPlayerId(), PlayerName(), points, isAwards});
}

void ServerManager::GetPrivateTournaments() { Send(ev::GET_PRIVATE_TOURNAMENTS, OwnPlayerId()); }

// The answer is either the created event, which takes the fee from the purse, or the refusal event
// with a reason. Nothing is charged here.
void ServerManager::CreatePrivateTournaments(int mapID, int entryFee, int duration, int taskID, int methodID,
                                             int minLevel, int maxLevel, const std::string& oponentID, int weatherID,
                                             int dayID) {
    SendRecord(ev::CREATE_PRIVATE_TOURNAMENT,
               CreatePrivateTournamentData{OwnPlayerId(), PlayerName(), PlayerLevel(), mapID, entryFee, duration, taskID,
                                           methodID, minLevel, maxLevel, oponentID, weatherID, dayID});
}

// Also used for a room whose fee could not be taken. Coins come back only when the server confirms
// the cancellation.
void ServerManager::CancelMyPrivateTournaments(int tournamentID) {
    Send(ev::DELETE_PRIVATE_TOURNAMENTS, std::to_string(tournamentID));
}

// Text that is not a JSON object, or that cannot be read, gives a default record and no exception.
// The status handlers so still run and can tell the screen about the event itself.
protocol::PrivateTournamentStatusData ServerManager::ReadStatus(const std::string& text) {
    // The empty test has to come first, since front() on an empty string is undefined.
    if (text.empty() || text.front() != '{') return {};
    try {
        return json::FromText<protocol::PrivateTournamentStatusData>(text);
    } catch (const std::exception& e) {
        Log::Warn("private tournament answer not read: {}", e.what());
        return {};
    }
}

// Sends the coin type but no fee; the amount to take comes with the success answer.
void ServerManager::JoinPrivateTournament(int tournamentID, int coinsType) {
    SendRecord(ev::JOIN_PRIVATE_TOURNAMENT,
               JoinPrivateTournamentData{tournamentID, OwnPlayerId(), PlayerName(), PlayerLevel(), coinsType});
}

void ServerManager::GetPrivateTournamentParticipants(int tournamentID) {
    Send(ev::GET_PRIVATE_TOURNAMENT_PARTICIPANTS, std::to_string(tournamentID));
}

void ServerManager::SendPrivateTournamentFish(int tournamentID, int typeID, int fishID, float weight, int playerType) {
    SendRecord(ev::SEND_PRIVATE_TOURNAMENT_FISH,
               PrivateTournamentFishData{OwnPlayerId(), PlayerName(), tournamentID, typeID, fishID, weight, playerType});
}

// Only asks about the name. The result goes to an open NameChangePanel, and the profile is not
// changed here.
void ServerManager::CheckPlayerName(const std::string& newName) {
    SendRecord(ev::CHECK_PLAYER_NAME, CheckPlayerNameData{OwnPlayerId(), newName});
}

void ServerManager::CheckSpinner() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& p = gm->_playerData;
    // A day is 86400 seconds and has to be exceeded: with spinner at 1000000 the clock 1086400
    // does nothing and 1086401 opens the spinner. The value is widened before the addition, so a
    // large time cannot overflow 32 bits.
    if (static_cast<int64_t>(p.spinner) + 86400 < p.currentTimeUnix) gm->BuildSpinner(true);
}

}  // namespace lakeside
