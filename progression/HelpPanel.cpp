#include "progression/HelpPanel.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {
const char* const kLines[] = {"HELP_MOVE",  "HELP_LOOK",       "HELP_CAST",       "HELP_REEL",       "HELP_POINTER",
                              "HELP_ESCAPE", "HELP_FULLSCREEN", "HELP_SCREENSHOT", "HELP_CONTROLLER", "HELP_TOGGLE"};
}

void HelpPanel::Spawn(World& world) {
    GameObject* g = world.CreateObject("HelpPanel");
    world.DontDestroyOnLoad(g);
    g->AddComponent<HelpPanel>();
}

void HelpPanel::Update() {
    if (Input::GetKeyDown(KeyCode::F1)) Toggle();
}

void HelpPanel::Toggle() {
    if (card_) {
        world().Destroy(card_.get());
        card_ = nullptr;
        return;
    }
    GameObject* canvas = world().Find("Canvas");
    if (!canvas) return;
    const float rowHeight = 48, width = 980;
    const float height = 150 + rowHeight * static_cast<float>(std::size(kLines));
    GameObject* card = UiKit::Panel(&canvas->transform, "HelpCard", {width, height}, "HELP_TITLE");
    card->transform.SetAsLastSibling();
    float y = height / 2 - 110;
    for (const char* key : kLines) {
        UiKit::LocLabel(&card->transform, key, key, 26, {0, y}, {width - 80, rowHeight}, TextAnchor::MiddleLeft);
        y -= rowHeight;
    }
    UiKit::CloseButton(&card->transform, [this] { Toggle(); });
    card->AddComponent<EscapeClose>([this] { Toggle(); });
    card_ = card;
}

}  // namespace lakeside
