/*
 * Shows what the fish is doing and builds the float and spinning variants of the panel in code.
 * The inputs are the public isTake, spinningDeep and speedAnimation fields and the Nibble call.
 * The fixed step turns them into one-time bite feedback, animator state and a marker height.
 * Panels built here get a marker and an AudioSource but no animator, so the hand-drawn movement is
 * what shows on them.
 */
#include "fishing/TakePanel.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "gameui/UiKit.h"

namespace lakeside {

void TakePanel::Awake() {
    if (!_animator) _animator = GetComponent<Animator>();
}

// A panel without an AudioSource simply stays silent.
void TakePanel::Sound(const char* clip, float volume) {
    if (auto* src = GetComponent<AudioSource>()) src->PlayOneShot(clip, volume);
}

void TakePanel::Nibble() {
    // A real bite outranks a nibble. Outside a bite, a repeated call restarts the 0.6 seconds and
    // does not add to them.
    if (isTake) return;
    nibbleTime = kNibbleSeconds;
    Sound("plunk", 0.35f);
}

void TakePanel::FixedUpdate() {
    float dt = Time::fixedDeltaTime();
    // vibrated_ latches the start of a bite, so the buzz and splash come once however long isTake
    // stays set. It is cleared below when the bite ends, which arms the next one.
    if (isTake && !vibrated_) {
        vibrated_ = true;
        Vibrate();
        Sound("splash", 1.f);
    }
    // A bite also wipes the rest of a nibble, so no leftover twitch appears when the bite ends.
    nibbleTime = isTake ? 0.f : std::max(0.f, nibbleTime - dt);
    if (background) background->color = isTake ? Color(0.95f, 0.45f, 0.1f, 0.55f) : Color(0, 0, 0, 0);
    if (!isTake) vibrated_ = false;

    if (type == SPINNING) {
        if (isTake) {
            speedAnimation = 1;
            // The animator's own flag marks the change to a bite, so the clip is started once and
            // not on each step.
            if (_animator && !_animator->GetBool("Take")) {
                _animator->SetBool("Take", true);
                _animator->Play("Take", 0);
            }
        } else if (_animator) {
            _animator->SetBool("Take", false);
            // Called again on each step with the current depth, so the pose follows spinningDeep.
            _animator->Play("Down", 0, spinningDeep);
            _animator->SetFloat("Speed", speedAnimation);
        }
    } else if (_animator) {
        _animator->SetBool("Take", isTake);
    }

    // Drawn panels: the marker dips with the bite, or shows the lure's depth.
    phase_ += dt * speedAnimation * (isTake ? 9.f : 2.f);
    if (!marker) return;
    auto* rt = marker->gameObject->GetComponent<RectTransform>();
    if (!rt) return;
    float y;
    if (type == SPINNING) {
        // With a travel of 60, the surface (0) puts the marker at +30 and the deepest point (1) at
        // -30.
        y = markerTravel * (0.5f - spinningDeep);
        if (isTake) y += 8.f * std::sin(phase_ * 2.f);
    } else {
        // With a travel of 60, a bite swings the float between -6 and -36, always under the rest
        // line, while the idle bob stays within 3 units of it.
        y = isTake ? -markerTravel * 0.5f * (1.f + std::sin(phase_)) * 0.5f - 6.f : 3.f * std::sin(phase_);
    }
    // A nibble: a quick small twitch about the rest line, never down under it.
    if (!isTake && nibbleTime > 0) y += 6.f * std::fabs(std::sin(nibbleTime * 25.f));
    rt->anchoredPosition = Vector2(rt->anchoredPosition.x, y);
}

void TakePanel::Vibrate() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->_playerData.vibration) Input::Vibrate();
}

namespace {

GameObject* BuildTakePanel(World& w, Transform* parent, TakePanel::Type type) {
    // Above the middle of the view, where the float itself is usually watched.
    GameObject* root = UiKit::Box(parent, type == TakePanel::SPINNING ? "TakeSpinningPanel" : "TakeFloatPanel",
                                  {0, 260}, {160, 160});
    // A bare object stands in when the kit gives no box, so the steps below have a root to attach
    // to.
    if (!root) root = w.CreateObject("TakePanel");
    auto* panel = root->AddComponent<TakePanel>();
    panel->type = type;
    // Behind the rest; lit only on a real bite.
    panel->background = UiKit::Rect(&root->transform, "Glow", {0, 0}, {160, 160}, Color(0, 0, 0, 0));
    // The glow covers the whole panel, so it is taken out of hit testing to let presses through.
    if (panel->background) panel->background->raycastTarget = false;
    if (type == TakePanel::SPINNING) {
        // A depth gauge: surface at the top, the bed at the bottom.
        UiKit::Rect(&root->transform, "Gauge", {0, 0}, {14, 120}, UiKit::Palette::BarBack);
        panel->marker = UiKit::Rect(&root->transform, "Lure", {0, 0}, {36, 16}, UiKit::Palette::Accent);
    } else {
        UiKit::Rect(&root->transform, "Water", {0, -10}, {150, 4}, Color(0.5f, 0.75f, 0.95f, 0.8f));
        panel->marker = UiKit::Rect(&root->transform, "Float", {0, 0}, {14, 48}, Color(0.91f, 0.23f, 0.16f, 1));
    }
    if (panel->marker) panel->marker->raycastTarget = false;
    // Sound looks for this component on the root.
    root->AddComponent<AudioSource>();
    return root;
}

}  // namespace

void RegisterTakePanelTemplates() {
    static std::once_flag once;
    // A later call skips the registration, and one made at the same time from another thread waits
    // until the first has finished.
    std::call_once(once, [] {
        Template::Register(Template("TakeFloatPanel", [](World& w, Transform* parent) {
            return BuildTakePanel(w, parent, TakePanel::FLOAT);
        }));
        Template::Register(Template("TakeSpinningPanel", [](World& w, Transform* parent) {
            return BuildTakePanel(w, parent, TakePanel::SPINNING);
        }));
    });
}

}  // namespace lakeside
