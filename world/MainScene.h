#pragma once
#include <string>
#include <vector>

#include "core/LocationsData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"

namespace lakeside {

class MapLocationDetails;
class Transform;
class World;

// The main menu: switches between its panels, reopens the panel of the trip the player
// came back from, and every fixed step shows one queued message box and the daily-records
// reward panel when records are waiting.
class MainScene : public Component {
public:
    static constexpr const char* kSceneName = "MainScene";
    enum Content { MainMenu = 0, Play = 1, Tournaments = 2, Rankings = 3, Quests = 4, Records = 5, TournamentsPrivate = 6 };
    static constexpr int kContentCount = 7;

    int currentContent = MainMenu;
    Ref<GameObject> playerHeader;
    std::vector<Ref<GameObject>> Contents;
    int newContent = MainMenu;
    std::vector<Ref<GameObject>> contentItems;
    Ref<GameObject> tournamentsTypes;
    Ref<GameObject> currentDailyRecordsPanel;
    Template DailyRecordsPanelPrefab;
    std::vector<LocationsData> locationsData;

    static MainScene* Instance();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    void ShowContent(int contentId);
    void ShowContentNotAnim(int contentId);
    void ShowTournamentsTypes();
    void GameExit();
    void showHideMapItems(bool visible);
    void OpenContent();
    bool PlayContentAnimation();
    void CheckAndShowRecordsMessages();
    void checkAndShowmessageBox();
    // The details panel of a place on the map, open or left hidden with the map; none if none.
    MapLocationDetails* OpenLocationDetails() const;

    // The panel templates other screens register ("Panel/Play" ...), by content id.
    static std::string PanelTemplateName(int contentId);
    // Builds the scene: its "Canvas", the content panels, the header and this object.
    static void Build(World& world);
    // The lake backdrop both menu scenes share.
    static void BuildBackground(Transform* canvas);

private:
    Ref<MapLocationDetails> closingDetails_;  // closing after an Esc; a second Esc waits for it
};

}  // namespace lakeside
