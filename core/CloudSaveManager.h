#pragma once
#include <memory>
#include <string>

#include "core/IGamesService.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class PlayerData;

// Mirrors the whole profile to the account's saved game "PlayerData": writes it each time its
// scene starts while signed in, and restores it once per installation (or after a switch of
// account) at the first sign-in. Lives with its scene; the games service outlives it.
class CloudSaveManager : public Component {
public:
    static constexpr const char* kSavedGameName = "PlayerData";
    // 1 once the cloud copy has been read (or found empty) on this installation.
    static constexpr const char* kForceLoadKey = "FORCE_LOAD";

    Ref<GameObject> LoadingSavedDataMaskPanel;  // covers the screen while a copy is read
    std::string statusText;
    bool isSaving = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ProcessAuthentication(IGamesService::SignInStatus status);
    void LoadGame();
    void SetPlayerProfileData();
    void SaveLoadGameData(bool saving);
    void SaveGameOpen(bool ok, const IGamesService::SavedGame& game, bool saving);
    void LoadCallback(bool ok, const std::string& data);
    void SaveCallback(bool ok, const IGamesService::SavedGame& game);
    std::string GetSaveString() const;
    // Replaces the stored part of the profile with a copy read from the cloud. True when the
    // restore is settled: the copy was applied, refused as unusable, or there was none.
    bool LoadSavedString(const std::string& cloudData);

    // Maintenance, with no caller in the game's own flow.
    void DeletePrefsData();
    void DeleteGameData(const std::string& filename);
    void DeleteSavedGame(bool ok, const std::string& filename);

    // "Saved playerdata json " and the local date and time.
    static std::string SaveDescription();

private:
    void SetStatus(const std::string& text);
    void ShowCover(bool shown);
    // A completion that does nothing once this object is gone.
    template <class... Args, class Fn>
    std::function<void(Args...)> Guarded(Fn fn);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string signedInAs_;  // the user the restore and identity were last settled for
    bool reading_ = false;
};

}  // namespace lakeside
