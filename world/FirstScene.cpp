/*
 * Sets up the startup scene and holds back the main scene until a stored consent value is found.
 * Build creates the canvas, a hidden logo and the component; Start then loads the main scene or
 * opens the policy panel, which receives a pointer back to this component.
 */
#include "world/FirstScene.h"

#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "gameui/UiKit.h"
#include "world/MainScene.h"
#include "world/PP_panel.h"

namespace lakeside {

void FirstScene::Start() {
    // Only the exact text Accept passes; a missing value reads as NotAccept and brings up the
    // panel.
    if (PlayerPrefs::GetString("PrivatePolicy", "NotAccept") == "Accept") loadMainScene();
    else ShowPP();
}

void FirstScene::loadMainScene() {
    if (logoGame) logoGame->SetActive(true);
    world().LoadScene(MainScene::kSceneName);
}

void FirstScene::ShowPP() {
    if (logoGame) logoGame->SetActive(false);
    // Found by name, so the object made in Build has to keep the name Canvas.
    GameObject* canvas = world().Find("Canvas");
    if (!canvas) return;
    GameObject* panel = PP_panelPrefab.Instantiate(&canvas->transform);
    if (auto* pp = panel ? panel->GetComponent<PP_panel>() : nullptr) pp->firstScene = this;
}

void FirstScene::Build(World& world) {
    using K = UiKit;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    MainScene::BuildBackground(&canvas->transform);

    GameObject* logo = K::Fill(&canvas->transform, "Logo");
    K::Label(&logo->transform, "Title", "LAKESIDE", 140, {0, 60}, {1400, 180})->fontStyle = Text::FontStyle::Bold;
    K::LocLabel(&logo->transform, "Loading", "LOADING", 36, {0, -80}, {800, 60}, TextAnchor::MiddleCenter, false,
                UiKit::Palette::TextDim);
    // Hidden until loadMainScene shows it as the loading picture.
    logo->SetActive(false);

    GameObject* obj = world.CreateObject("FirstScene");
    auto* fs = obj->AddComponent<FirstScene>();
    fs->PP_panelPrefab = Template("PP_panel", &PP_panel::Build);
    fs->logoGame = logo;
}

}  // namespace lakeside
