/*
 * Declares the object through which a location scene's actors, templates and panels are reached:
 * fishing code goes through the static pointer, and outside code through ILocationSession. The
 * plain pointers start out null, so a reader has to allow for one that is not filled in yet.
 */
#pragma once
#include <string>

#include "core/ILocationSession.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace lakeside {

// Just pointers to these types are used here, so forward declarations are enough and their headers
// stay out of the files that include this one.
class MainPlayer;
class LevelManager;
class CastPanel;
class ReelRollPanel;
class SoundsManager;

// The hub of a location scene: the actors find each other through it, it holds the effect
// and panel templates the fishing code spawns, and offers a few small utilities.
class ScriptsHandler : public Component, public ILocationSession {
public:
    // Hands back the stored pointer and creates nothing. It is null at program start, so code that
    // can run outside a location checks it first.
    static ScriptsHandler* Instance() { return instance; }

    Ref<GameObject> water;
    MainPlayer* mainPlayer = nullptr;
    LevelManager* levelManager = nullptr;
    SoundsManager* soundsManager = nullptr;
    CastPanel* castPanel = nullptr;
    ReelRollPanel* reelRollPanel = nullptr;
    Ref<GameObject> TakePanelContainer;
    Template TakeFloatPrefab, TakeSpinningPrefab;
    Template waterBigSplashPrefab, waterPluskPrefab, waterWavePrefab;
    Template catchFishInfoPanelPrefab, LevelUpPanelPrefab, CatchFishUIAnimPrefab;
    Ref<GameObject> BoardObject;
    bool isBoatControlPlayer = false;
    Ref<GameObject> LoadingPanel;
    bool isready = false;
    bool isQuestTimePaused = false;
    float waveTimer = 0.5f;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void MakeWaterWave(const Vector3& position);
    static void TruncateContainer(GameObject* container);
    static int GetMaxExpLevel();
    static float GetValuePercent(float value, float maxValue);
    static double Round(double value, int digits);
    void ShowFishCatchPanel(int fishId, float fishWeight);
    void ShowLevelUpPanel() override;
    void ShowCatchFishAnimationUi();
    void LoadScene(const std::string& name) override;
    void ChangeReelType(int reelType) override;
    void ReleaseMessageLock() override;
    void ReleaseOtherWindowsLock() override;
    bool HasAngler() const override;
    // Stores the flag and stops nothing itself; whatever counts quest time has to ask
    // QuestTimePaused.
    void SetQuestTimePaused(bool paused) override { isQuestTimePaused = paused; }
    bool QuestTimePaused() const override { return isQuestTimePaused; }

private:
    void CollectReferences();
    // As an inline static it is defined right here, one for the whole program.
    static inline ScriptsHandler* instance = nullptr;
    Ref<GameObject> catchPanel_;
    Ref<GameObject> levelUpPanel_;
};

}  // namespace lakeside
