#pragma once
#include <functional>
#include <string>

#include "core/Catalogs.h"
#include "core/PlayerData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Template.h"

namespace lakeside {

// The game-state object: lives for the whole run, owns the catalogs and the profile,
// runs the game clock and the periodic save, feeds quick notifications to the screen one
// at a time and enforces a server-side ban.
class GameManager : public Component, public Catalogs {
public:
    enum class Platform { Android = 0, IOS = 1, Switch = 2, Facebook = 3, Linux = 4 };

    static GameManager* Instance() { return instance; }
    // The running game's profile; none before the game manager exists.
    static PlayerData* Profile() { return instance ? &instance->_playerData : nullptr; }

    explicit GameManager(Catalogs catalogs = {}) : Catalogs(std::move(catalogs)) { _playerData.UseCatalogs(*this); }

    Platform platform = Platform::Linux;
    PlayerData _playerData;

    // The profile's own notification icons are _playerData.icons.
    Sprite wrongMethodSprite{"icon/wrong_method"};

    Template messageBox;
    Template confirmBox;
    Template quickNotification;
    Template spinnerWindow;
    Ref<GameObject> currentSpinner;
    Template banNotification;
    Ref<GameObject> banPanel;
    bool isBanedBlockGame = false;
    bool isShowQuickNotification = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    std::string ConvertWeight(float weight) const;
    // The experience the player's current level needs; 0 outside the level table.
    int GetMaxExpLevel() const;
    static float ParseFloat(const std::string& text);
    static float Map(float OldMin, float OldMax, float NewMin, float NewMax, float OldValue);
    void CheckIsBaned(bool isOnStart);
    void CloseApplicationByTime();
    void SavePlayerPrefs();
    void addGameTimeSecond();

    // Messages and notifications: the Build* operations queue, the Show* ones open at once.
    void BuildMessage(int type, const std::string& optionText);
    void BuildMessageDamageItem(int category, const std::string& optionText);
    void BuildMessageBoxItemOfOut(int category, int oldItemID, int newItemID);
    void BuildQuickNotification(const Sprite& sprite, const std::string& text);
    void ShowMessageBox(int type, const std::string& optionText);
    void ShowMessageBoxItemDamage(int category, const std::string& optionText);
    void ShowMessageBoxItemOfOut(int category, int oldItemID, int newItemID);
    void ShowQuickNotificationBox(const Sprite& sprite, const std::string& text);
    // Before the menu has been shown once the wheel waits: nothing may cover the consent
    // question, and a wheel built on the consent scene would vanish with it, its day spent.
    void BuildSpinner(bool updateTimeStart);
    // The menu calls this when it is shown; a wheel that waited opens now.
    void MenuShown();
    bool menuShown() const { return menuShown_; }
    // Asks a yes-or-no question over everything; onYes runs only on a yes. One at a time.
    void AskToConfirm(const std::string& questionKey, std::function<void()> onYes);

    // The localised text of a key, or the key itself while no language service exists.
    static std::string GetText(const std::string& key);
    // The same with its first "{0}" replaced by value.
    static std::string GetText(const std::string& key, const std::string& value);
    // A map's name in the player's language ("LOCATION_" and the catalog name in capitals),
    // else the catalog's own name.
    std::string LocationName(int mapId) const;
    std::string LocationNameKey(int mapId) const;
    // The name the player goes by, as shown: the untouched default reads in the player's language.
    static std::string ShownPlayerName(const std::string& stored);

private:
    GameObject* OpenMessageBox(int type, const std::string& optionText, int category, int oldItemID, int newItemID);
    static inline GameManager* instance = nullptr;
    bool isDuplicate_ = false;
    bool menuShown_ = false;
    bool spinnerWaiting_ = false;
    bool spinnerWaitingUpdatesTime_ = false;
    Ref<GameObject> confirm_;
};

}  // namespace lakeside
