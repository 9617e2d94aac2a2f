/*
 * Shared access point for the fishing scene: it finds the angler, the water and the level manager
 * once and opens the scene's panels. The other fishing code reaches these through the current
 * instance. It also holds the limit on water waves and the release of the angler's window locks.
 */
#include "fishing/ScriptsHandler.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/IFishCatchPanel.h"
#include "core/LevelManager.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace lakeside {

void ScriptsHandler::Awake() {
    if (!instance) instance = this;
    Register(this);
    CollectReferences();
}

void ScriptsHandler::OnDestroy() {
    if (instance == this) instance = nullptr;
    Unregister(this);
}

void ScriptsHandler::CollectReferences() {
    // The scene is searched only once; whatever was not found then stays null, so users have to
    // check.
    if (isready) return;
    mainPlayer = world().FindObjectOfType<MainPlayer>();
    water = world().FindWithTag("Water");
    levelManager = GetComponent<LevelManager>();
    isready = true;
}

void ScriptsHandler::FixedUpdate() {
    // Lets a remaining handler take over after the current one was destroyed and cleared the
    // pointer.
    if (instance == nullptr) instance = this;
    Register(this);
    CollectReferences();
    waveTimer = Mathf::MoveTowards(waveTimer, 0.f, Time::deltaTime());
}

void ScriptsHandler::MakeWaterWave(const Vector3& position) {
    // At most one wave per half second; requests in between are dropped, not queued.
    if (waveTimer != 0.f) return;
    float level = water ? water->transform.position().y : 0.f;
    if (GameObject* wave = waterWavePrefab.Instantiate()) {
        // Lifted by 0.02 so the wave does not coincide with the water surface.
        wave->transform.SetPosition({position.x, level + 0.02f, position.z});
        wave->transform.SetRotation(Quaternion(1, 0, 0, 0));
    }
    waveTimer = 0.5f;
}

void ScriptsHandler::TruncateContainer(GameObject* container) {
    if (!container) return;
    for (Transform* child : container->transform.children()) container->world().Destroy(child->gameObject);
}

int ScriptsHandler::GetMaxExpLevel() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->GetMaxExpLevel() : 0;
}

// Gives a fraction, not a number out of 100: 5 of 20 is 0.25. maxValue must not be zero.
float ScriptsHandler::GetValuePercent(float value, float maxValue) { return value / maxValue; }

double ScriptsHandler::Round(double value, int digits) {
    // With two digits, 2.125 becomes 212.5, then 212, and returns as 2.12.
    double scale = std::pow(10.0, digits);
    // nearbyint rounds an exact half to the even neighbour in the default rounding mode.
    return std::nearbyint(value * scale) / scale;
}

void ScriptsHandler::ShowFishCatchPanel(int fishId, float fishWeight) {
    GameObject* canvas = world().Find("Canvas");
    // A panel that is still open keeps its fish; a second catch does not replace it.
    if (!canvas || catchPanel_) return;
    GameObject* panel = catchFishInfoPanelPrefab.Instantiate(&canvas->transform);
    if (!panel) return;
    catchPanel_ = panel;
    // Inactive children are searched too, so parts that start hidden also receive the catch.
    for (auto* target : panel->GetComponentsInChildren<Component>(true))
        if (auto* p = dynamic_cast<IFishCatchPanel*>(target)) p->SetCatch(fishId, fishWeight);
}

void ScriptsHandler::ShowLevelUpPanel() {
    GameObject* canvas = world().Find("Canvas");
    if (!canvas || levelUpPanel_) return;
    // Stays set until ReleaseOtherWindowsLock is called, which is separate from the lock cleared
    // by ReleaseMessageLock.
    if (mainPlayer) mainPlayer->messageBoxLockOthers = true;
    levelUpPanel_ = LevelUpPanelPrefab.Instantiate(&canvas->transform);
}

void ScriptsHandler::ShowCatchFishAnimationUi() {
    if (GameObject* canvas = world().Find("Canvas")) CatchFishUIAnimPrefab.Instantiate(&canvas->transform);
}

void ScriptsHandler::LoadScene(const std::string& name) {
    // Shown before the load is requested, so the panel is already active when the scene change
    // begins.
    if (LoadingPanel) LoadingPanel->SetActive(true);
    world().LoadScene(name);
}

void ScriptsHandler::ChangeReelType(int reelType) {
    if (reelRollPanel) reelRollPanel->ChangeReelType(reelType);
}

void ScriptsHandler::ReleaseMessageLock() {
    if (mainPlayer) mainPlayer->messageBoxLock = false;
}

void ScriptsHandler::ReleaseOtherWindowsLock() {
    if (mainPlayer) mainPlayer->messageBoxLockOthers = false;
}

bool ScriptsHandler::HasAngler() const { return world().FindObjectOfType<MainPlayer>() != nullptr; }

}  // namespace lakeside
