/*
 * Keeps the latest list of private tournaments and finds in it the match the player created or
 * joined. ReplaceTournaments and RemoveTournament change the list; while the trip stands at Start
 * in the menu scene, FixedUpdate has the list searched again on each step, and the waiting window
 * is built, updated or destroyed to suit. EnterMatch copies a started match into the player's
 * current trip, marks it as entered and loads its map. The marks are held apart from the list, so
 * they outlast its replacement and keep the watch off a match already entered.
 */
#include "online/PrivateTournamentManager.h"

#include "core/GameManager.h"
#include "online/WaitingTournamentWindow.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace lakeside {

// The first instance stays and survives scene loads. A later one destroys its own object and
// returns before it touches the static pointer.
void PrivateTournamentManager::Awake() {
    if (instance && instance != this) {
        world().Destroy(gameObject);
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject);
}

// A duplicate turned away by Awake ends here too, so the pointer is cleared only by the instance
// it names.
void PrivateTournamentManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Rebuilds the list from scratch, which invalidates pointers into the old one. An empty answer
// gives an empty list, and the next watch step then takes the waiting window down.
void PrivateTournamentManager::ReplaceTournaments(const std::vector<protocol::PrivateTournamentData>& list) {
    gamePrivateTournamentsList.clear();
    for (auto& d : list) {
        GamePrivateTournament t;
        t.tournamentPrivateID = d.tournamentID;
        t.creatorPlayerID = d.playerID;
        t.creatorName = d.playerName;
        t.creatorLevel = d.playerLevel;
        t.weatherType = d.weatherType;
        t.dayStageType = d.dayStageType;
        t.duration = d.duration;
        t.taskType = d.taskType;
        t.method = d.method;
        t.priceNormal = d.priceNormal;
        t.levelReqMin = d.levelReqMin;
        t.levelReqMax = d.levelReqMax;
        t.mapID = d.mapID;
        t.oponentID = d.oponentID;
        t.oponentName = d.oponentName;
        t.oponentLevel = d.oponentLevel;
        t.timeCreate = d.timeCreate;
        t.timeStart = d.timeStart;
        t.oponentRival = d.oponentRival;
        gamePrivateTournamentsList.push_back(std::move(t));
    }
}

void PrivateTournamentManager::RemoveTournament(int id) {
    std::erase_if(gamePrivateTournamentsList, [id](const GamePrivateTournament& t) { return t.tournamentPrivateID == id; });
}

WaitingTournamentWindow* PrivateTournamentManager::window() const {
    return currentWaitingTournamentWindow ? currentWaitingTournamentWindow->GetComponent<WaitingTournamentWindow>() : nullptr;
}

bool PrivateTournamentManager::EnterMatch(World& world, const GamePrivateTournament& t) {
    GameManager* gm = GameManager::Instance();
    // The map and start-time checks come before the first write to the trip, so a match refused by
    // either leaves the trip as it was. With 4 locations, map IDs 0 to 3 pass.
    if (!gm || t.mapID < 0 || size_t(t.mapID) >= gm->locationsData.size()) return false;
    // A match is only entered with the start time the server set.
    if (t.timeStart <= 0) {
        Log::Warn("private tournament {} has no start time yet; not entering", t.tournamentPrivateID);
        return false;
    }
    auto& trip = gm->_playerData.CurrentLocationInfo;
    trip.mapID = t.mapID;
    trip.tournamentID = t.tournamentPrivateID;
    trip.typeID = t.taskType;
    trip.entryFee = t.priceNormal;
    trip.timeDuration = t.duration;
    trip.timeStart = t.timeStart;
    trip.methodFishing = t.method;
    trip.locationType = PlayerData::CCurrentLocation::PrivateTournament;
    // A day stage outside 0 to 2, or a weather outside 0 to 3, is not cast to the enum; the trip
    // then keeps the value it had.
    if (t.dayStageType >= 0 && t.dayStageType <= 2) trip.dayType = static_cast<PlayerData::CCurrentLocation::DayType>(t.dayStageType);
    if (t.weatherType >= 0 && t.weatherType <= 3)
        trip.weatherType = static_cast<PlayerData::CCurrentLocation::WeatherType>(t.weatherType);
    if (instance) instance->MarkEntered(t.tournamentPrivateID);
    const std::string& scene = gm->locationsData[size_t(t.mapID)].sceneName;
    if (!world.LoadScene(scene)) {
        Log::Error("private tournament map {} names the scene '{}', which is not registered", t.mapID, scene);
        return false;
    }
    return true;
}

void PrivateTournamentManager::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    // EnterMatch sets the type to PrivateTournament, so the watch rests from then until the type
    // is Start again.
    if (!gm || gm->_playerData.CurrentLocationInfo.locationType != PlayerData::CCurrentLocation::Start) return;
    // The watch belongs to the menu, where the window has a canvas to stand on.
    if (!world().Find("MainScene")) return;
    checkIsCreatedWaitingTournament();
}

void PrivateTournamentManager::checkIsCreatedWaitingTournament() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const std::string& me = gm->_playerData.playerID;
    // Points into the list, so the list must not change while this method still uses it.
    const GamePrivateTournament* found = nullptr;
    bool ready = false;
    std::string oponentName;
    int oponentLevel = 0;
    bool oponentRival = false;
    for (auto& t : gamePrivateTournamentsList) {
        if (WasEntered(t.tournamentPrivateID)) continue;
        if (t.creatorPlayerID == me) {
            found = &t;
            // "-1" marks a free seat. The creator's match counts as found even then, which is what
            // brings up the window before anyone has joined.
            ready = t.oponentID != "-1";
            oponentName = t.oponentName;
            oponentLevel = t.oponentLevel;
            oponentRival = t.oponentRival;
            break;
        }
        // The server starts the match as it seats the joiner, so a joiner's match is ready
        // as soon as it has a start time.
        if (t.oponentID == me && t.timeStart > 0) {
            found = &t;
            ready = true;
            // For the joiner the other side is the creator, so the creator's name and level fill
            // the opponent's place.
            oponentName = t.creatorName;
            oponentLevel = t.creatorLevel;
            break;
        }
    }
    if (!found) {
        if (currentWaitingTournamentWindow) world().Destroy(currentWaitingTournamentWindow.get());
        currentWaitingTournamentWindow = nullptr;
        return;
    }
    // These fields are written only for a ready match; while the seat is free they keep their
    // earlier values.
    if (ready) {
        currentMapId = found->mapID;
        currentDayTypeID = found->dayStageType;
        currentEntryFee = found->priceNormal;
        currentMethodFishing = found->method;
        currentTaskID = found->taskType;
        currentTimeDuration = found->duration;
        currentTimeStart = found->timeStart;
        currentWeatherID = found->weatherType;
    }
    WaitingTournamentWindow* w = window();
    if (!w) {
        GameObject* canvas = world().Find("Canvas");
        // With no canvas to build on, the next step tries again.
        if (!canvas) return;
        w = WaitingTournamentWindow::Build(&canvas->transform);
        currentWaitingTournamentWindow = w->gameObject;
        w->SetMatch(found->tournamentPrivateID, *this);
        return;  // an opponent already there is shown on the next step
    }
    // Once the window has its opponent, later steps leave it alone. The ID is passed again because
    // the match found now need not be the one the window was built for.
    if (ready && !w->isOponentReady) {
        w->SetMatch(found->tournamentPrivateID, *this);
        w->SetOponent(oponentName, oponentLevel, oponentRival);
        Log::Info("Oponent joined");
    }
}

}  // namespace lakeside
