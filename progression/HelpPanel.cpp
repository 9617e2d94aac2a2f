/*
 * Opens and closes a card that lists the help lines and the current key bindings. Spawn puts the
 * component on an object that outlives scene loads, and Update listens there for F1. The key, the
 * close button and the escape handler all go through Toggle, which uses card_ to tell whether to
 * build or remove the card.
 */
#include "progression/HelpPanel.h"

#include "platform/engine/World.h"
#include "core/GameManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
// Text keys in the order of their rows. The card's height follows the length of this list, so a
// new key needs no other change.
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
        // Clearing the reference at once makes isShown false and lets the next Toggle build a new
        // card.
        card_ = nullptr;
        return;
    }
    GameObject* canvas = world().Find("Canvas");
    // Without a canvas there is nothing to hang the card on, so card_ stays empty and the next
    // press tries again.
    if (!canvas) return;
    const float rowHeight = 48, width = 980;
    // The extra row is for the key bindings: ten lines and one more make 150 + 48 * 11 = 678.
    const float height = 150 + rowHeight * static_cast<float>(std::size(kLines) + 1);
    GameObject* card = UiKit::Panel(&canvas->transform, "HelpCard", {width, height}, "HELP_TITLE");
    card->transform.SetAsLastSibling();
    // Rows are placed from the card's middle: at height 678 the first sits at 229 and the next at
    // 181, and the bindings follow the tenth at -251.
    float y = height / 2 - 110;
    for (const char* key : kLines) {
        UiKit::LocLabel(&card->transform, key, key, 26, {0, y}, {width - 80, rowHeight}, TextAnchor::MiddleLeft);
        y -= rowHeight;
    }
    // The keys as the player bound them in the settings.
    KeyBindings keys = Input::state() ? Input::state()->bindings : KeyBindings{};
    std::string list;
    for (int a = 0; a < KeyBindings::Count; ++a) {
        auto action = static_cast<KeyBindings::Action>(a);
        if (!list.empty()) list += " · ";
        list += GameManager::GetText(KeyBindings::ActionTextKey(action)) + " " + KeyCodeName(keys.Key(action));
    }
    std::string line = GameManager::GetText("HELP_KEYS");
    if (auto at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, list);
    Text* bound = UiKit::Label(&card->transform, "HELP_KEYS", line, 22, {0, y}, {width - 80, rowHeight}, TextAnchor::MiddleLeft,
                               UiKit::Palette::Accent);
    // The bindings share one row however long their names are, so the text may shrink from size 22
    // down to 14 to fit.
    bound->resizeTextForBestFit = true;
    bound->resizeTextMaxSize = 22;
    bound->resizeTextMinSize = 14;
    UiKit::CloseButton(&card->transform, [this] { Toggle(); });
    card->AddComponent<EscapeClose>([this] { Toggle(); });
    card_ = card;
}

}  // namespace lakeside
