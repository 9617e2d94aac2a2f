#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"

namespace lakeside {

class AudioSource;
class FloatingValue;
class Image;
class Text;

// The strip at the top of the menu and of every location: name, level, experience and both
// purses, kept current every fixed step; it notices level-ups and opens the side windows.
class PlayerHeader : public Component {
public:
    Text* playerName = nullptr;
    Text* playerLevel = nullptr;
    Text* playerExpText = nullptr;
    Text* playerGoldCoinsText = nullptr;
    Text* playerSilverCoinsText = nullptr;
    Image* expProgressImage = nullptr;
    std::vector<Image*> buttonsImage;
    std::vector<Ref<GameObject>> game_windows;

    int t_playerLevel = 0;
    int t_playerExp = 0;
    int t_playerGold = 0;
    int t_playerSilver = 0;
    float t_expProgress = 0;
    bool isFirstStart = true;
    std::vector<AudioSource*> audioSources;  // coins spent, coins received

    Template ProfilePanelPrefab;
    Template QuestPanelPrefab;
    Template TournamentPanelPrefab;
    Template PrivateTournamentPanelPrefab;
    Template ChangePlayerNamePanelPrefab;
    Template LevelUpPanelPrefab;  // used where the scene has no hub to show it
    Template SettingsPanelPrefab;
    int current_open_window = -1;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

    void UpdatePlayerStats();
    float getExpProgressValue() const;
    void OpenWindow(int id);
    void CloseWindow(int id);
    void OpenSettings();
    void ShowProfile();
    void OpenPlayerChangeNamePanel();
    void ShowQuestPanel();
    // The first open task of the quest, in a fresh tracker in this location; nothing when
    // every task is done (the pending return to the menu then happens).
    void loadNewQuest(int questID);
    // The same task again, with a new time and the counts at 0.
    void restartQuest();
    void ShowTournamentPanel();
    void ShowPrivateTournamentPanel();

    GameObject* profilePanel() const { return profile_.get(); }
    GameObject* changeNamePanel() const { return changeName_.get(); }

    static PlayerHeader* Find();
    // Builds the header strip under parent (the "PlayerHeader" template).
    static GameObject* Build(World& world, Transform* parent);

private:
    void RefreshExp();
    void ShowInitial();
    void ShowLevelUp();
    void OfferTracker(const Template& prefab, int locationType, Ref<GameObject>& current);
    Ref<GameObject> settingsButton_;
    Ref<GameObject> profile_, changeName_, settings_, levelUp_;
    Ref<GameObject> questTracker_, tournamentTracker_, privateTracker_;
};

}  // namespace lakeside
