#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Image;

// The settings window of a scene: opening and closing it (the quest clock stops while it is
// open in a location), its tabs, and applying the stored values to the renderer, the sound
// and the angler's reel. Every scene applies the stored values once when it starts.
class SettingsManager : public Component {
public:
    // The object that holds the manager in every scene that has the window.
    static constexpr const char* kObjectName = "SettingsManager";
    // The main menu's music source, found by name (only the menu has one).
    static constexpr const char* kMenuMusic = "MenuMusic";

    Ref<GameObject> mainContent;
    std::vector<Image*> optionButtonImage;
    std::vector<Ref<GameObject>> optionContent;
    Color activeButtonColor{0.96f, 0.66f, 0.2f, 1};
    Color deactiveButtonColor{0.2f, 0.45f, 0.58f, 1};
    Ref<GameObject> exitToMainMenu;
    Ref<GameObject> waitPanel;

    static SettingsManager* Find();

    void Start() override;

    void openButton();
    void exitButton();
    void openContent(int index);
    void exitFromLocationButton();
    void WatchTutorial();
    void AffectGraphicSettings();
    void AffectSoundsSettings();
    void AffectGameplaySettings();
    void setQuality();

    bool isOpen() const;
    int currentTab() const { return currentTab_; }

private:
    int currentTab_ = 0;
    bool qualityPending_ = false;
};

}  // namespace lakeside
