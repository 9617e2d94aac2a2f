/*
 * Watches for Esc from a component on the canvas and builds the pause window on demand, tearing it
 * down again on resume. The window handle doubles as the open state, and a separate flag remembers
 * whether this menu stopped the clock, so that closing or destroying it restarts only what it
 * stopped.
 */
#include "world/PauseMenu.h"

#include "core/PlayerData.h"
#include "fishing/ScriptsHandler.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "progression/HelpPanel.h"
#include "world/LocationScene.h"

namespace lakeside {

PauseMenu* PauseMenu::Attach(GameObject* canvas, int tripType) {
    auto* menu = canvas->AddComponent<PauseMenu>();
    menu->tripType = tripType;
    return menu;
}

void PauseMenu::LateUpdate() {
    // After the angler's controls: a first Esc only frees a captured pointer.
    if (window_ || !Input::GetKeyDown(KeyCode::Escape) || EscapeClose::HandledThisFrame() || EscapeClose::Top()) return;
    // Marked before opening, so that handlers which check HandledThisFrame ignore the same key
    // press.
    EscapeClose::MarkHandled();
    Open();
}

void PauseMenu::Open() {
    if (window_) return;
    using K = UiKit;
    GameObject* root = K::Backdrop(transform, "PauseMenu");
    window_ = root;
    Ref<PauseMenu> self(this);
    root->AddComponent<EscapeClose>([self] {
        if (self) self->Resume();
    });
    GameObject* card = K::Panel(&root->transform, "Card", {640, 600}, "PAUSE_TITLE");
    K::Animate(card, 0.2f);
    // The time scale may drop to 0 below, which would freeze an opening animation that ran on
    // scaled time.
    if (auto* anim = card->GetComponent<Animator>()) anim->useUnscaledTime = true;
    float y = -150;
    auto add = [&](const char* name, const char* key, std::function<void()> click, K::ButtonStyle style) {
        K::MakeButton(&card->transform, name, key, {0, y}, {480, 76}, std::move(click), style, K::Anchor::Top);
        // Each button sits 96 below the one before: -150, -246, -342, -438.
        y -= 96;
    };
    add("ResumeButton", "PAUSE_RESUME", [self] {
        if (self) self->Resume();
    }, K::ButtonStyle::Primary);
    add("ControlsButton", "PAUSE_CONTROLS", [this] {
        if (auto* help = world().FindObjectOfType<HelpPanel>()) help->Toggle();
    }, K::ButtonStyle::Secondary);
    add("LeaveButton", LocationScene::LeaveLabelKey(tripType), [self] {
        if (!self) return;
        // Closing first restarts the clock, so the next scene does not begin with time stopped.
        self->Resume();
        if (ScriptsHandler* h = ScriptsHandler::Instance()) h->LoadScene("MainScene");
    }, K::ButtonStyle::Secondary);
    add("QuitButton", "QUIT_GAME", [this] { world().Quit(); }, K::ButtonStyle::Danger);

    const bool competition = tripType == PlayerData::CCurrentLocation::Tournament ||
                             tripType == PlayerData::CCurrentLocation::PrivateTournament;
    // If the clock already stood at 0, the flag stays false and Resume leaves the clock to whoever
    // stopped it.
    if (!competition && Time::timeScale() > 0) {
        Time::SetTimeScale(0);
        stoppedClock_ = true;
    }
    if (Input::pointerCaptured()) Input::SetPointerCaptured(false);
}

void PauseMenu::Resume() {
    if (stoppedClock_) Time::SetTimeScale(1);
    stoppedClock_ = false;
    if (window_) world().Destroy(window_.get());
    window_ = nullptr;
}

void PauseMenu::OnDestroy() {
    // A canvas torn down while paused would otherwise leave the time scale at 0 for whatever
    // follows.
    if (stoppedClock_) Time::SetTimeScale(1);
    stoppedClock_ = false;
}

}  // namespace lakeside
