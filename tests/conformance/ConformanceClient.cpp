// A headless game that talks to a server the way the real game does, for the conformance
// scripts: it logs in, runs the requests its mode asks for and prints what reached the
// profile as one JSON line.
//
//   conformance_client <url> <data folder> peer
//   conformance_client <url> <data folder> play <player id> <name> <fish id> <weight> <seconds>
//   conformance_client <url> <data folder> tournament <player id> <name> <fish id> <weight> <seconds>
//   conformance_client <url> <data folder> room <player id> <name> <fish id> <weight> <seconds>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/GameManager.h"
#include "core/OnlineScreens.h"
#include "online/ServerManager.h"
#include "platform/engine/World.h"
#include "platform/json/JsonHelper.h"
#include "platform/json/JsonWriter.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"

using namespace lakeside;

namespace {

// Takes the quick notifications as they are queued, before the game-state object shows them.
struct NoticeWatch : Component {
    std::vector<std::string> notices;
    void Update() override {
        auto& q = GameManager::Instance()->_playerData.PlayerQuickNotification;
        for (auto& n : q) notices.push_back(n.Text);
        q.clear();
    }
};

struct RankingWatch : Component, RankingScreen {
    std::vector<CRankings> rows;
    CRankings mine;
    int total = 0;
    void PutRankingPage(const std::vector<CRankings>& page) override { rows.insert(rows.end(), page.begin(), page.end()); }
    void SetMyRanking(const CRankings& m, int t) override {
        mine = m;
        total = t;
    }
};

// Joins the public tournament the menu would show, then stands in for the location's tracker.
struct TournamentWatch : Component, TournamentScreen, TournamentTracker {
    int id = 0, type = 0;
    bool joined = false;
    std::vector<std::string> catchesFrom;
    std::vector<std::string> participants;
    void CurrentTournament(const protocol::TournamentData& d) override {
        if (id != 0) return;
        id = d.ID;
        type = d.TYPE;
        ServerManager::Instance()->JoinToTournament(d.ID, 0, d.ENTRY_FEE);
    }
    void TournamentStatus(const protocol::CurrentTournamentData&) override {}
    void Joined(const protocol::TournamentJoinedData& d, bool paid) override { joined = d.JOINED == "YES" && paid; }
    void PutParticipantsToList(const std::string& text) override {
        participants.clear();
        for (auto& p : JsonHelper::FromJson<protocol::CParticipants>(JsonHelper::fixJson(text))) participants.push_back(p.playerID);
    }
    void ShowPlayerCatchFishInfo(const PlayerId&, const std::string& name, int, float) override { catchesFrom.push_back(name); }
};

struct PrivateWatch : Component, PrivateTournamentList {
    int lists = 0;
    size_t last = 99;
    void ReplaceTournaments(const std::vector<protocol::PrivateTournamentData>& l) override {
        ++lists;
        last = l.size();
    }
};

// A private tournament between two games: opens a room unless another game's is open, else
// joins it, then stands in for the match bar (both sides' scores and the other side's catches).
struct RoomWatch : Component, PrivateTournamentList, PrivateTournamentTracker {
    std::string me;
    int room = 0, side = -1, timeStart = 0, lists = 0;
    bool created = false, joinSent = false;
    std::vector<std::string> catchesFrom;
    protocol::PrivateTournamentParticipantsData sides;
    void ReplaceTournaments(const std::vector<protocol::PrivateTournamentData>& l) override {
        ++lists;
        for (auto& t : l) {
            if (t.playerID == me || t.oponentID == me) {
                room = t.tournamentID;
                side = t.playerID == me ? 0 : 1;
                timeStart = t.timeStart;
                return;
            }
        }
        for (auto& t : l)
            if (t.oponentID == "-1" && !joinSent) {
                joinSent = true;
                ServerManager::Instance()->JoinPrivateTournament(t.tournamentID, 0);
                return;
            }
        if (!created && !joinSent) {
            created = true;
            ServerManager::Instance()->CreatePrivateTournaments(0, 100, 300, 0, 0, 1, 10, "-1", 0, 1);
        }
    }
    void SetParticipants(const protocol::PrivateTournamentParticipantsData& d) override { sides = d; }
    void ShowPlayerCatchFishInfo(const PlayerId&, const std::string& name, int, float) override { catchesFrom.push_back(name); }
};

Catalogs TwoFish() {
    Catalogs c;
    for (const char* key : {"FISH_ROACH", "FISH_PIKE"}) {
        GameFish f;
        f.name = key;
        f.name_language_key = key;
        c.gameFish.push_back(f);
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: conformance_client <url> <data folder> peer|play ...\n");
        return 2;
    }
    std::string url = argv[1], dataDir = argv[2], mode = argv[3];
    auto store = PreferencesStore::Open(dataDir + "/preferences.db");
    PlayerPrefs::Use(store.get());
    World world;
    auto* gm = world.CreateObject("GameManager")->AddComponent<GameManager>(TwoFish());
    world.Step(0.001f);
    gm->MenuShown();  // no menu scene here: the daily wheel may open at once
    PlayerData& pd = gm->_playerData;
    pd.playerID = "conf-1";
    pd.playerName = "Conny";
    pd.spinner = 0;
    double seconds = 8;
    if ((mode == "play" || mode == "tournament" || mode == "room") && argc >= 9) {
        pd.playerID = argv[4];
        pd.playerName = argv[5];
        seconds = std::stod(argv[8]);
    }
    // The account the peers expect, in place of one made for this folder.
    PlayerPrefs::SetString(ServerManager::kAccountIdKey, pd.playerID);
    ServerManager::defaultServerUrl = url;
    auto* sm = world.CreateObject("ServerManager")->AddComponent<ServerManager>();
    if (mode != "play" && mode != "room") sm->localClock = [] { return int64_t{1'800'000'000}; };  // the reference peer's fixed clock
    auto* notices = world.CreateObject("Notices")->AddComponent<NoticeWatch>();
    auto* ranking = world.CreateObject("Ranking")->AddComponent<RankingWatch>();
    auto* privates = world.CreateObject("Private")->AddComponent<PrivateWatch>();
    RoomWatch* match = nullptr;
    if (mode == "room") {
        world.Destroy(privates->gameObject);  // the room's watch takes the lists
        privates = nullptr;
        match = world.CreateObject("Room")->AddComponent<RoomWatch>();
        match->me = pd.playerID;
    }
    TournamentWatch* tournament = nullptr;
    if (mode == "tournament") tournament = world.CreateObject("Tournament")->AddComponent<TournamentWatch>();
    int fishSent = 0;
    double lastTick = 0;

    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    bool requested = false;
    double requestedAt = 0;
    while (elapsed() < seconds) {
        world.Step(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (sm->isLogged && !requested) {
            requested = true;
            requestedAt = elapsed();
            if (mode == "room") {
                pd.playerSilverCoins = 1000;
                pd.playerLevel = 5;
                sm->SendAllPlayerSaveData();  // the server's copy of the purse
            } else if (mode == "tournament") {
                pd.playerSilverCoins = 1000;
                sm->GetCurrentTournament();
            } else if (mode == "peer") {
                sm->SendRankingPoint(0, false);
                sm->SendRankingPoint(0, true);
                sm->GetTournamentParticipants(17);
                sm->GetMyRanking();
                sm->sendFishForDailyRecord(1, 2.5f, 0, 1);
                sm->GetPrivateTournaments();
            } else {
                pd.playerPoints = 10;
                sm->SendAllPlayerSaveData();
                sm->SendRankingPoint(10, false);
                sm->SendRankingFish(std::stof(argv[7]));
                pd.checkDailyrecords(std::stoi(argv[6]), std::stof(argv[7]));
            }
        }
        // Joined: a fish a second for two seconds, the standings polled as the tracker does.
        if (tournament && tournament->joined && elapsed() - lastTick > 1.0) {
            lastTick = elapsed();
            if (fishSent < 2 && elapsed() > 2.0) {
                sm->SendTournamentFish(tournament->id, tournament->type, std::stoi(argv[6]), std::stof(argv[7]));
                ++fishSent;
            }
            sm->GetTournamentParticipants(tournament->id);
        }
        // The list every second until the match has started; then two fish and the scores.
        if (match && requested && elapsed() - lastTick > 1.0) {
            lastTick = elapsed();
            if (match->timeStart == 0) {
                sm->GetPrivateTournaments();
            } else {
                if (fishSent < 2) {
                    sm->SendPrivateTournamentFish(match->room, 0, std::stoi(argv[6]), std::stof(argv[7]), 1 - match->side);
                    ++fishSent;
                }
                sm->GetPrivateTournamentParticipants(match->room);
            }
        }
        // Look at the ranking a little before the end, when the other game has played too.
        if (mode == "play" && requested && elapsed() > seconds - 1.5 && ranking->total == 0 && elapsed() - requestedAt > 0.5) {
            sm->GetMyRanking();
            sm->GetRanking(0, 20);
            ranking->total = -1;  // asked
        }
        if (mode == "peer" && notices->notices.size() >= 3 && pd.DailyRecordsMessages.size() == 2 && privates && privates->lists > 0 &&
            sm->socket->connectionCount() >= 2 && sm->isLogged)
            break;
    }

    JsonWriter w;
    w.BeginObject();
    w.Key("isLogged"); w.Bool(sm->isLogged);
    w.Key("isBaned"); w.Bool(sm->isBaned);
    w.Key("connections"); w.Int(static_cast<int64_t>(sm->socket ? sm->socket->connectionCount() : 0));
    w.Key("clock"); w.Int(pd.currentTimeUnix);
    w.Key("points"); w.Int(pd.playerPoints);
    w.Key("level"); w.Int(pd.playerLevel);
    w.Key("silver"); w.Int(pd.playerSilverCoins);
    w.Key("gold"); w.Int(pd.playerGoldCoins);
    w.Key("spinner"); w.Int(pd.spinner);
    w.Key("messages"); w.BeginArray();
    for (auto& m : pd.DailyRecordsMessages) w.Int(m.fishID);
    w.EndArray();
    w.Key("notices"); w.BeginArray();
    for (auto& n : notices->notices) w.String(n);
    w.EndArray();
    w.Key("ranking"); w.BeginArray();
    for (auto& r : ranking->rows) w.String(r.id);
    w.EndArray();
    w.Key("myPosition"); w.Int(ranking->mine.position);
    w.Key("totalUsers"); w.Int(ranking->total);
    if (privates) {
        w.Key("privateLists"); w.Int(privates->lists);
        w.Key("privateLast"); w.Int(static_cast<int64_t>(privates->last));
    }
    if (tournament) {
        w.Key("joined"); w.Bool(tournament->joined);
        w.Key("catchesFrom"); w.BeginArray();
        for (auto& n : tournament->catchesFrom) w.String(n);
        w.EndArray();
        w.Key("participants"); w.BeginArray();
        for (auto& p : tournament->participants) w.String(p);
        w.EndArray();
    }
    if (match) {
        w.Key("room"); w.Int(match->room);
        w.Key("side"); w.Int(match->side);
        w.Key("timeStart"); w.Int(match->timeStart);
        w.Key("creatorScore"); w.Double(match->sides.PLAYER_FISH_VALUE);
        w.Key("opponentScore"); w.Double(match->sides.OPONENT_FISH_VALUE);
        w.Key("status"); w.String(match->sides.STATUS);
        w.Key("catchesFrom"); w.BeginArray();
        for (auto& n : match->catchesFrom) w.String(n);
        w.EndArray();
    }
    w.EndObject();
    std::printf("%s\n", w.str().c_str());
    std::fflush(stdout);
    return 0;
}
