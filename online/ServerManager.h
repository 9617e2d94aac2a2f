#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/IAccountService.h"
#include "core/IOnlineReporter.h"
#include "online/protocol/ProtocolRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Sprite.h"
#include "platform/net/SocketIoClient.h"

namespace lakeside {

class ServerGamesService;

// The connection to the game server: logs the player in whenever the connection is up,
// keeps the game clock in step with the server and turns server events into profile
// changes and screen calls. Received events are handled in this component's Update, on
// the main thread between frames. Game rules reach it through Instance() and do nothing
// when there is none. It also keeps the installation's account (its id, made here once, and
// the secret the server issues) and is the games service of the cloud save.
class ServerManager : public Component, public IOnlineReporter, public IAccountService {
public:
    static ServerManager* Instance() { return instance; }

    // The account in the preferences store. The secret is never logged or shown, except
    // inside the transfer code the player asks for.
    static constexpr const char* kAccountIdKey = "AccountId";
    static constexpr const char* kAccountSecretKey = "AccountSecret";
    // How many profile snapshots this installation has made for its account; the server keeps
    // the number of the one it holds, and at login the newer copy wins.
    static constexpr const char* kSnapshotVersionKey = "ServerSnapshotVersion";

    ServerManager();
    ~ServerManager() override;

    // The address every new connection object uses unless serverUrl is set; empty means
    // no server at all (offline).
    static inline std::string defaultServerUrl;
    // A certificate authority (PEM file) trusted for an https server besides the system's.
    static inline std::string defaultServerCa;

    std::string serverUrl;   // set before the first step, or left empty for defaultServerUrl
    bool autoReconnect = true;
    // The device's own clock (Unix seconds), which a clock answer must roughly agree with.
    std::function<int64_t()> localClock;
    int64_t clockTolerance;
    std::unique_ptr<SocketIoClient> socket;
    Sprite tournamentIcon{"icon/tournament"};

    bool isLogged = false;
    bool isBaned = false;
    bool isLogging = false;

    bool IsLogged() const override { return isLogged; }
    // The server refused this account's login on the current connection.
    bool LoginRefused() const {
        return socket && refusedConnection_ != 0 && refusedConnection_ == socket->connectionCount();
    }
    bool IsBanned() const override { return isBaned; }

    PlayerId AccountId() const override { return accountId_; }
    bool IsSignedIn() const override { return isLogged; }
    std::string TransferCodeText() const override;
    bool SignInWithCode(const std::string& code, std::string* error) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Requests: each sends one event; answers arrive later as events.
    void LoginPlayer();
    void GetCurrentUnixTime();
    void GetRecordsMessages();
    void GetRecords() override;
    void GetRecordsTimes();
    void ClearRecordsMessages();
    void sendFishForDailyRecord(int fishId, float fishWeight, int baitId, int mapId) override;
    void SendAllPlayerSaveData() override;
    void GetCurrentTournament();
    void GetCurrentTournamentData(int tournamentID);
    void JoinToTournament(int tournamentID, int coinsType, int coinsValue);
    void GetTournamentParticipants(int tournamentID);
    void SendTournamentFish(int tournamentID, int typeID, int fishID, float weight);
    void GetRanking(int offset, int maxItemsView);
    void GetMyRanking();
    void SendRankingFish(float fishWeight) override;
    void SendRankingPoint(int points, bool isAwards) override;
    void GetPrivateTournaments();
    void CreatePrivateTournaments(int mapID, int entryFee, int duration, int taskID, int methodID, int minLevel,
                                  int maxLevel, const std::string& oponentID, int weatherID, int dayID);
    void CancelMyPrivateTournaments(int tournamentID);
    void JoinPrivateTournament(int tournamentID, int coinsType = 0);
    void GetPrivateTournamentParticipants(int tournamentID);
    void SendPrivateTournamentFish(int tournamentID, int typeID, int fishID, float weight, int playerType);
    void CheckPlayerName(const std::string& newName) override;
    void CheckSpinner();

    // Runs the handler of one received event, as the per-frame dispatch does.
    void HandleEvent(const std::string& name, const std::string& text);

    // "Android" ... "Linux": the build platform as the server is told at login.
    static const char* PlatformName(int platform);

private:
    friend class ServerGamesService;

    // The purse, level and points the server last heard of.
    struct Snapshot {
        int goldCoins = 0, silverCoins = 0, level = 0, points = 0;
        bool operator==(const Snapshot&) const = default;
    };

    Routine LoginRoutine();
    void UseStoredAccount();
    void SendSnapshotWhenChanged();
    static std::optional<Snapshot> ProfileSnapshot();
    void RegisterHandlers();
    void Send(const char* event, std::optional<std::string> payload = std::nullopt);
    template <class T>
    void SendRecord(const char* event, const T& record);

    static inline ServerManager* instance = nullptr;
    std::map<std::string, std::function<void(const std::string&)>> handlers_;
    uint64_t loginConnection_ = 0;   // the connection the last login went out on
    uint64_t loggedConnection_ = 0;  // the connection the server confirmed
    bool loginSent_ = false;
    uint64_t refusedConnection_ = 0;  // the connection the server refused the login on
    PlayerId accountId_;
    std::unique_ptr<ServerGamesService> games_;
    std::optional<Snapshot> lastSnapshot_;
    float lastSnapshotAt_ = -1e9f;
    std::set<int> unpaidRooms_;  // rooms this purse could not pay for: their refund is not taken
    // A status answer; a bare or broken one reads as empty (an older server sends none).
    static protocol::PrivateTournamentStatusData ReadStatus(const std::string& text);
};

}  // namespace lakeside
