#include "fishing/ReelRollPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelControls.h"
#include "fishing/ReelCrank.h"
#include "fishing/Rod.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "gameui/Warningsinfo.h"

namespace lakeside {

namespace {

void SetFill(Image* img, float v) {
    if (img) img->fillAmount = v;
}

std::string OneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

}  // namespace

void ReelRollPanel::Awake() {
    if (GameManager* gm = GameManager::Instance()) {
        brake_value = Mathf::Clamp01(gm->_playerData.brakeReelValue);
        speed = Mathf::Clamp01(gm->_playerData.speedReelValue);
    }
    if (!steeringWheel) steeringWheel = GetComponent<SteeringWheel>();
    ShowBrake();
}

void ReelRollPanel::Start() {
    // A scene that brings no controls of its own gets the standard ones.
    if (!panelTypes[0] && !panelTypes[1]) BuildReelControls(*this);
    // The profile is loaded by the time the panel is first shown: its controls, drag and speed
    // apply from the first trip on, not only after a settings visit.
    if (GameManager* gm = GameManager::Instance()) ChangeReelType(gm->_playerData.reelType);
    ShowBrake();
}

void ReelRollPanel::ShowBrake() {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::round(brake_value * 100.f)));
    if (Text* t = brakeValueText[reelingType == ROLL ? 1 : 0]) t->text = buf;
}

void ReelRollPanel::ChangeReelType(int reelType) {
    reelingType = reelType == 1 ? ROLL : PULL;
    if (GameManager* gm = GameManager::Instance()) {
        brake_value = Mathf::Clamp01(gm->_playerData.brakeReelValue);
        speed = Mathf::Clamp01(gm->_playerData.speedReelValue);
    }
    ShowBrake();
}

void ReelRollPanel::SetSpeed(float step) {
    speed = Mathf::Clamp01(speed + step);
    if (GameManager* gm = GameManager::Instance()) gm->_playerData.speedReelValue = speed;
}

void ReelRollPanel::SetBrake(float step) {
    brake_value = Mathf::Clamp01(brake_value + step);
    ShowBrake();
    if (GameManager* gm = GameManager::Instance()) gm->_playerData.brakeReelValue = brake_value;
}

void ReelRollPanel::Update() {
    // The space key and a controller's A reel like the reel button; only their own press is
    // undone by their release.
    // On a bite the press strikes instead (see AnglerControls): reeling would end the bite.
    ScriptsHandler* hub = ScriptsHandler::Instance();
    Rod* rod = hub && hub->mainPlayer ? hub->mainPlayer->currentRodHandle : nullptr;
    bool biting = rod && rod->isTake && !rod->fish;
    if (!biting && (Input::GetKeyDown(KeyCode::Space) || Input::GetGamepadButtonDown(GamepadButton::A))) {
        isRolling = true;
        pointerKeyHeld_ = true;
    }
    if (pointerKeyHeld_ && !Input::GetKey(KeyCode::Space) && !Input::GetGamepadButton(GamepadButton::A)) {
        isRolling = false;
        pointerKeyHeld_ = false;
    }
}

void ReelRollPanel::FixedUpdate() {
    float dt = Time::fixedDeltaTime();
    PanelStep(dt);
    OverloadWatch(dt);
}

void ReelRollPanel::PanelStep(float) {
    int active = reelingType == ROLL ? 1 : 0;
    for (int i = 0; i < 2; ++i)
        if (GameObject* g = panelTypes[static_cast<size_t>(i)].get())
            if (g->activeSelf() != (i == active)) g->SetActive(i == active);
    if (reelingType == ROLL) {
        if (steeringWheel && steeringWheel->reelRoolVelocity > 0) {
            isRolling = true;
            // 100 degrees per 0.2 s is full speed.
            speed = Mathf::Clamp01(steeringWheel->reelRoolVelocity * 0.01f);
        } else {
            isRolling = false;
        }
    } else {
        SetFill(speedImage, speed);
    }
    const FightLoads& loads = shownLoads();
    SetFill(lineTensonBar[static_cast<size_t>(active)], loads.lineTension);
    SetFill(rodStrengthBar[static_cast<size_t>(active)], loads.rodLoad);
    SetFill(reelStrengthBar[static_cast<size_t>(active)], loads.reelLoad);
}

namespace {

// Counts a timer down; true once it has run out. Steps that do not add up exactly in floats
// must not cost an extra step per period.
bool RunDown(float& timer, float dt) {
    timer = Mathf::MoveTowards(timer, 0.f, dt);
    return timer <= 1e-4f;
}

}  // namespace

void ReelRollPanel::OverloadWatch(float dt) {
    // Read afresh at each rule: a rod worn out by one is reset, and its loads with it.
    if (shownLoads().lineTension >= 1) {
        Warningsinfo::isLineWarning = true;
        vibrate();
    } else {
        Warningsinfo::isLineWarning = false;
        isVibrate = false;
    }
    Warningsinfo::isRodWarning = shownLoads().rodLoad > 0.8f;
    Warningsinfo::isReelWarning = shownLoads().reelLoad > 0.8f;

    if (shownLoads().rodLoad > 0.8f) {
        if (RunDown(rodWarningTimer, dt)) add_damegeRod();
    } else {
        rodWarningTimer = 3;
    }
    if (shownLoads().reelLoad > 0.8f) {
        if (RunDown(reelWarningTimer, dt)) add_damegeReel();
    } else {
        reelWarningTimer = 3;
    }
    if (Warningsinfo::isLineWarning) {
        if (RunDown(lineWarningTimer, dt)) {
            // A new overload of the next fight counts from the start again.
            lineWarningTimer = 5;
            add_damegeLine();
        }
    } else {
        lineWarningTimer = 5;
    }
}

void ReelRollPanel::vibrate() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->_playerData.vibration || isVibrate) return;
    Input::Vibrate();
    isVibrate = true;
}

void ReelRollPanel::OnDisable() {
    isRolling = false;
    pointerKeyHeld_ = false;
    shownRod_ = nullptr;
    Warningsinfo::isRodWarning = Warningsinfo::isReelWarning = Warningsinfo::isLineWarning = false;
}

void ReelRollPanel::ShowLoadsOf(Rod* rod) { shownRod_ = rod; }

Rod* ReelRollPanel::loadsShown() const { return shownRod_.get(); }

const FightLoads& ReelRollPanel::shownLoads() const {
    static const FightLoads kNone;
    Rod* rod = shownRod_.get();
    return rod ? rod->fightLoads : kNone;
}

Camera* ReelRollPanel::ViewCamera() {
    // The head camera is the main camera while fishing; looking it up by tag each step costs
    // a walk over every camera of the scene.
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (hub && hub->mainPlayer && hub->mainPlayer->headCamera && hub->mainPlayer->headCamera->enabled() &&
        hub->mainPlayer->headCamera->gameObject->activeInHierarchy())
        return hub->mainPlayer->headCamera;
    return Camera::main();
}

void ReelRollPanel::ShowHidePointer(const Vector3& rigPosition) {
    Camera* cam = ViewCamera();
    ScriptsHandler* hub = ScriptsHandler::Instance();
    Vector3 from = cam ? cam->transform->position()
                       : (hub && hub->mainPlayer ? hub->mainPlayer->transform->position() : rigPosition);
    distance = glm::distance(from, rigPosition);
    std::string d = OneDecimal(distance) + " m";
    if (distanceText) {
        LanguageManager* lm = LanguageManager::Instance();
        distanceText->text = (lm ? lm->GetText("DISTANCE") : std::string("DISTANCE")) + ": " + d;
    }
    GameObject* marker = pointerObject.get();
    if (!marker) return;
    if (!isRolling) {
        if (marker->activeSelf()) marker->SetActive(false);
        return;
    }
    if (!marker->activeSelf()) marker->SetActive(true);
    if (cam)
        if (auto* rt = marker->GetComponent<RectTransform>()) {
            Vector3 p = cam->WorldToScreenPoint(Vector3(rigPosition.x, Rod::WaterLevel(), rigPosition.z));
            if (Transform* parent = marker->transform.parent())
                if (auto* prt = parent->gameObject->GetComponent<RectTransform>()) {
                    Vector2 at = prt->ScreenToLocal(Vector2(p.x, p.y));
                    // The parent is centred: its bottom edge is at minus half its height.
                    if (distanceText) {
                        const float lowest = -prt->rect().height * 0.5f + kDistancePlateBottom + kDistancePlateHeight +
                                             rt->sizeDelta.y * 0.5f + 8;
                        at.y = std::max(at.y, lowest);
                    }
                    rt->anchoredPosition = at;
                }
        }
    if (pointerDistanceText) pointerDistanceText->text = d;
}

}  // namespace lakeside
