/*
 * Keeps the player's profile and the saved game of the signed-in account in step. Start and Update
 * both lead to ProcessAuthentication, which settles a newly seen user by requesting the restore
 * and putting the user id into the profile. Reads and writes share SaveLoadGameData and
 * SaveGameOpen and then part, a read ending in LoadCallback and a write in SaveCallback. The
 * stored FORCE_LOAD flag orders them: no write goes out until a restore has settled. Completions
 * run through Guarded, since the service can answer after this object is gone.
 */
#include "core/CloudSaveManager.h"

#include <ctime>

#include "core/GameManager.h"
#include "core/ProfileCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonCodec.h"
#include "platform/store/PlayerPrefs.h"

namespace lakeside {

namespace {

IGamesService* Service() { return IGamesService::Current(); }

bool RestoreSettled() { return PlayerPrefs::GetInt(CloudSaveManager::kForceLoadKey, 0) != 0; }

}  // namespace

template <class... Args, class Fn>
std::function<void(Args...)> CloudSaveManager::Guarded(Fn fn) {
    // The wrapper holds a weak reference, so a pending completion does not keep the token alive.
    // Once OnDestroy resets alive_, lock() yields null and fn, which captures a raw this, is not
    // run.
    std::weak_ptr<bool> alive = alive_;
    return [alive, fn = std::move(fn)](Args... args) {
        if (alive.lock()) fn(args...);
    };
}

void CloudSaveManager::Start() {
    Log::Info("cloud save: start");
    IGamesService* service = Service();
    if (!service) {
        SetStatus("Not signed in: playing offline");
        return;
    }
    if (service->IsSignedIn()) {
        // Signed in before this scene: the restore and the identity still need settling.
        ProcessAuthentication(IGamesService::SignInStatus::Success);
    } else {
        service->Authenticate(
            Guarded<IGamesService::SignInStatus>([this](IGamesService::SignInStatus s) { ProcessAuthentication(s); }));
    }
    // Writes only when already signed in with the restore settled; otherwise it returns and the
    // cloud copy stays as it is.
    SaveLoadGameData(true);
}

void CloudSaveManager::Update() {
    IGamesService* service = Service();
    if (!service) return;
    if (!service->IsSignedIn()) {
        // The next sign-in (a new connection, another account) settles things again.
        signedInAs_.clear();
        return;
    }
    // A different id, or any id after a sign-out cleared signedInAs_, starts the settling again;
    // an unchanged id costs only this comparison.
    if (service->UserId() != signedInAs_) ProcessAuthentication(IGamesService::SignInStatus::Success);
}

void CloudSaveManager::OnDestroy() {
    alive_.reset();
    ShowCover(false);
}

void CloudSaveManager::ProcessAuthentication(IGamesService::SignInStatus status) {
    IGamesService* service = Service();
    switch (status) {
        case IGamesService::SignInStatus::InternalError:
            SetStatus("Sign-in failed: internal error of the games service");
            return;
        case IGamesService::SignInStatus::Failed:
            SetStatus("Sign-in did not succeed");
            return;
        case IGamesService::SignInStatus::Success: break;
    }
    if (!service || !service->IsSignedIn() || service->UserId() == signedInAs_) return;
    // Recorded before LoadGame, so a second report for the same user, from the Authenticate reply
    // or from Update, stops at the check above.
    signedInAs_ = service->UserId();
    SetStatus("Signed in as " + service->UserDisplayName() + " (" + service->UserId() + ")");
    LoadGame();
    SetPlayerProfileData();
}

void CloudSaveManager::LoadGame() {
    if (RestoreSettled()) return;
    SaveLoadGameData(false);
}

void CloudSaveManager::SetPlayerProfileData() {
    IGamesService* service = Service();
    PlayerData* p = GameManager::Profile();
    // Not signed in: the profile keeps its identity; the server login waits for the account.
    if (!service || !service->IsSignedIn() || !p) return;
    if (p->playerID != service->UserId()) p->playerID = service->UserId();
}

void CloudSaveManager::SaveLoadGameData(bool saving) {
    IGamesService* service = Service();
    if (!service || !service->IsSignedIn()) return;
    if (saving && !RestoreSettled()) {
        // Until the cloud copy has been read, writing would replace it with this profile.
        Log::Info("cloud save: not written, the restore is not settled yet");
        return;
    }
    if (!saving) {
        // One read at a time. The flag and the cover are released together, by SaveGameOpen when
        // the open fails or by LoadCallback.
        if (reading_) return;
        reading_ = true;
        ShowCover(true);
    }
    SetStatus("Checking saves data...");
    // Reflects only the latest request. The completion captures its own saving value, because
    // another request may have changed this field before the open is answered.
    isSaving = saving;
    service->OpenSavedGame(kSavedGameName,
                           Guarded<bool, const IGamesService::SavedGame&>(
                               [this, saving](bool ok, const IGamesService::SavedGame& g) { SaveGameOpen(ok, g, saving); }));
}

void CloudSaveManager::SaveGameOpen(bool ok, const IGamesService::SavedGame& game, bool saving) {
    IGamesService* service = Service();
    if (!ok || !service) {
        SetStatus("Cannot open the saved game");
        if (!saving) {
            reading_ = false;
            ShowCover(false);
        }
        return;
    }
    if (!saving) {
        service->ReadSavedGame(game, Guarded<bool, const std::string&>(
                                         [this](bool okRead, const std::string& data) { LoadCallback(okRead, data); }));
        return;
    }
    // The profile is serialised here, once the open has completed, so changes made since the
    // request are included.
    service->CommitSavedGame(game, GetSaveString(), SaveDescription(),
                             Guarded<bool, const IGamesService::SavedGame&>(
                                 [this](bool okSave, const IGamesService::SavedGame& g) { SaveCallback(okSave, g); }));
}

// The flag is set only when LoadSavedString reports a settled restore. A failed read leaves it
// unset, so writes stay blocked and the next sign-in tries again.
void CloudSaveManager::LoadCallback(bool ok, const std::string& data) {
    reading_ = false;
    if (!ok) SetStatus("Blad zaladowanie danych");
    else if (LoadSavedString(data)) PlayerPrefs::SetInt(kForceLoadKey, 1);
    ShowCover(false);
}

void CloudSaveManager::SaveCallback(bool ok, const IGamesService::SavedGame& game) {
    SetStatus(ok ? "Gra zapisana poprawnie" : "Gra nie zapisana poprawnie");
    if (ok) Log::Info("cloud save: written, version {}", game.version);
}

// Without a profile the text is empty, which LoadSavedString takes as no saved game.
std::string CloudSaveManager::GetSaveString() const {
    PlayerData* p = GameManager::Profile();
    return p ? json::ToText(*p) : std::string();
}

bool CloudSaveManager::LoadSavedString(const std::string& cloudData) {
    if (cloudData.empty()) {
        Log::Info("cloud save: no saved game yet; keeping the local profile");
        return true;
    }
    // Assigned directly, because SetStatus would also put the whole profile text into the log.
    statusText = "Odczytane Dane: " + cloudData;
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    // Parsed and checked in a separate object, so a refused copy leaves the running profile
    // untouched.
    PlayerData copy;
    try {
        copy = json::FromText<PlayerData>(cloudData);
    } catch (const JsonError& e) {
        Log::Error("cloud save: the saved game is not a profile ({}); keeping the local profile", e.what());
        SetStatus("The saved game cannot be used");
        // True although nothing was applied: LoadCallback then sets the flag, so this copy is not
        // read again and later writes may replace it.
        return true;
    }
    if (std::string problem = ProfileCheck::Problem(copy, *gm); !problem.empty()) {
        Log::Error("cloud save: the saved game is refused ({}); keeping the local profile", problem);
        SetStatus("The saved game cannot be used");
        return true;
    }
    // Only what is stored is replaced: the clock, the trip, the queues and the catalogs the
    // profile was handed stay as they run.
    PlayerData& p = gm->_playerData;
    // The casts limit the assignment to the ScalarProfile base; assigning the whole PlayerData
    // would overwrite the running members too.
    static_cast<ScalarProfile&>(p) = static_cast<const ScalarProfile&>(copy);
    p.PlayerRods = std::move(copy.PlayerRods);
    p.PlayerReels = std::move(copy.PlayerReels);
    p.PlayerLines = std::move(copy.PlayerLines);
    p.PlayerBaits = std::move(copy.PlayerBaits);
    p.PlayerHooks = std::move(copy.PlayerHooks);
    p.PlayerFloats = std::move(copy.PlayerFloats);
    p.PlayerLicense = std::move(copy.PlayerLicense);
    p.PlayerPersonalRecords = std::move(copy.PlayerPersonalRecords);
    p.PlayerQuest = std::move(copy.PlayerQuest);
    // Every key at once, so a quit right after the restore cannot lose part of it.
    p.SaveAllPlayerDataToPrefs();
    Log::Info("cloud save: profile restored from the saved game");
    return true;
}

// The restore flag lives in the same store, so after this writes are held back until a restore has
// settled again.
void CloudSaveManager::DeletePrefsData() { PlayerPrefs::DeleteAll(); }

void CloudSaveManager::DeleteGameData(const std::string& filename) {
    IGamesService* service = Service();
    if (!service || !service->IsSignedIn()) return;
    service->DeleteSavedGame(filename, Guarded<bool>([this, filename](bool ok) { DeleteSavedGame(ok, filename); }));
}

void CloudSaveManager::DeleteSavedGame(bool ok, const std::string& filename) {
    SetStatus(ok ? "Saved game " + filename + " deleted" : "Saved game " + filename + " not deleted");
}

std::string CloudSaveManager::SaveDescription() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return std::string("Saved playerdata json ") + buf;
}

void CloudSaveManager::SetStatus(const std::string& text) {
    statusText = text;
    Log::Info("cloud save: {}", text);
}

void CloudSaveManager::ShowCover(bool shown) {
    if (LoadingSavedDataMaskPanel) LoadingSavedDataMaskPanel->SetActive(shown);
}

}  // namespace lakeside
