/*
 * Turns each frame's input and game state into actions in three steps: ReadFrame gathers a
 * ControlFrame, ApplyControlRules decides, and Update carries the outcome out on the pointer
 * capture, the cast panel and the angler. castByMouse_ lasts across frames, so a cast begun by a
 * press in the view is told apart from one held on the panel's own button. Notices are a countdown
 * run down by the same Update; the static Notify reaches them through the hub's current angler.
 */
#include "fishing/AnglerControls.h"

#include <cmath>
#include "core/GameManager.h"
#include "fishing/CastPanel.h"
#include "fishing/MainPlayer.h"
#include "fishing/Rod.h"
#include "fishing/ScriptsHandler.h"
#include "gameui/EscapeClose.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
// Calls SetActive only on a change, so Update can ask for the same state every frame; a null text
// is ignored.
void SetShown(Text* t, bool on) {
    if (t && t->gameObject->activeSelf() != on) t->gameObject->SetActive(on);
}
}  // namespace

bool AnglerControls::MouseLooks() {
    return Input::pointerCaptured() || Input::GetMouseButton(static_cast<int>(MouseButton::Right));
}

// The axes mix the mouse with the other sources, so while the mouse may not look its own delta is
// subtracted and the rest is left over.
Vector2 AnglerControls::LookInput() {
    Vector2 v(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
    if (!MouseLooks())
        if (InputState* s = Input::state()) v -= s->mouseLookDelta();
    return v;
}

void AnglerControls::Notify(const std::string& key) {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub || !hub->mainPlayer) return;
    if (auto* c = hub->mainPlayer->GetComponent<AnglerControls>()) c->ShowNotice(key);
}

void AnglerControls::ShowNotice(const std::string& key) {
    noticeKey_ = key;
    // A new notice replaces the running one and restarts its time; the next Update then recomputes
    // the alpha from it, which undoes a fade already begun.
    noticeLeft_ = noticeSeconds;
    if (noticeText) noticeText->text = GameManager::GetText(key);
    SetShown(noticeText.get(), true);
}

void AnglerControls::Start() {
    player_ = GetComponent<MainPlayer>();
    SetShown(hintText.get(), false);
    SetShown(noticeText.get(), false);
}

// A disabled component gets no Update to release the pointer, so it is given back here.
void AnglerControls::OnDisable() {
    SetShown(hintText.get(), false);
    if (Input::pointerCaptured()) Input::SetPointerCaptured(false);
}

ControlFrame AnglerControls::ReadFrame(MainPlayer& p) const {
    ControlFrame f;
    ScriptsHandler* hub = ScriptsHandler::Instance();
    Rod* rod = p.currentRodHandle;
    bool rigOut = p.playerMode == MainPlayer::FISHING || p.playerMode == MainPlayer::THROW;
    bool boat = hub && hub->isBoatControlPlayer;
    // An open window on the Escape stack, playerView or boat steering each rules the play view
    // out, whatever mode the player is in.
    f.inPlayView = !EscapeClose::Top() && !p.playerView && !boat &&
                   (p.playerMode == MainPlayer::IDLE || p.playerMode == MainPlayer::READY_FISHING || rigOut);
    f.captured = Input::pointerCaptured();
    // The event system has already found what the pointer is over this frame.
    if (EventSystem* es = EventSystem::current()) f.pointerOverUi = es->IsPointerOverGameObject();
    f.leftDown = Input::GetMouseButtonDown(static_cast<int>(MouseButton::Left));
    f.leftUp = Input::GetMouseButtonUp(static_cast<int>(MouseButton::Left));
    f.rightHeld = Input::GetMouseButton(static_cast<int>(MouseButton::Right));
    f.spaceDown = Input::GetKeyDown(KeyCode::Space);
    f.freeKeyDown = Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Tab);
    CastPanel* panel = hub ? hub->castPanel : nullptr;
    // isDownButton must be false, so a cast that is already being held cannot be started a second
    // time.
    f.castReady = p.playerMode == MainPlayer::READY_FISHING && panel && panel->castButton &&
                  panel->castButton->activeInHierarchy() && !panel->isDownButton;
    f.castHeldByMouse = castByMouse_ && panel && panel->isDownButton;
    f.waitingForBite = p.playerMode == MainPlayer::FISHING && rod && !rod->fish;
    f.biting = rod && rod->isTake;
    return f;
}

void AnglerControls::Update() {
    if (!player_) player_ = GetComponent<MainPlayer>();
    if (!player_) return;
    ControlFrame f = ReadFrame(*player_);
    // The outcome is kept in a member so that lastOutcome can report it after the frame.
    last_ = ApplyControlRules(f);
    if (last_.capture) Input::SetPointerCaptured(true);
    if (last_.release) {
        Input::SetPointerCaptured(false);
        // The key only frees the pointer.
        if (f.freeKeyDown && f.inPlayView) EscapeClose::MarkHandled();
    }
    ScriptsHandler* hub = ScriptsHandler::Instance();
    CastPanel* panel = hub ? hub->castPanel : nullptr;
    if (last_.castPress && panel) {
        panel->OnCastButtonDown();
        castByMouse_ = true;
    }
    if (last_.castRelease && panel) panel->OnCastButtonUp();
    // Checked after the press and the release: as soon as the panel no longer has its button down,
    // for whatever reason, the cast stops counting as the mouse's.
    if (!panel || !panel->isDownButton) castByMouse_ = false;
    if (last_.strike) player_->ManualTake();

    SetShown(hintText.get(), last_.showHint);
    if (noticeLeft_ > 0) {
        noticeLeft_ = std::max(0.f, noticeLeft_ - Time::deltaTime());
        if (noticeText) {
            // Fades over its last half second.
            Color c = noticeText->color;
            // With 2 s on the clock the alpha stays capped at 1 until 0.5 s are left; at 0.25 s it
            // is 0.5.
            c.a = std::min(1.f, noticeLeft_ * 2.f);
            noticeText->color = c;
        }
        if (noticeLeft_ <= 0) SetShown(noticeText.get(), false);
    }
    HighlightStrike(*player_);
}

void AnglerControls::HighlightStrike(MainPlayer& p) {
    GameObject* button = p.ManualTakeButton.get();
    if (!button || !button->activeInHierarchy()) return;
    auto* img = button->GetComponent<Image>();
    if (!img) return;
    // Dim while waiting; bright and pulsing only while a fish really takes.
    bool bite = p.currentRodHandle && p.currentRodHandle->isTake;
    strikePulse_ = bite ? strikePulse_ + Time::deltaTime() : 0.f;
    // While a fish takes, glow swings between 0.5 and 1 about twice a second, which moves the
    // green channel between 0.5 and 0.65.
    float glow = bite ? 0.75f + 0.25f * std::sin(strikePulse_ * 12.f) : 0.f;
    img->color = bite ? Color(1.f, 0.35f + 0.3f * glow, 0.1f, 1.f) : Color(0.45f, 0.2f, 0.18f, 0.6f);
}

}  // namespace lakeside
