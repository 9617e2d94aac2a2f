// The reel panel's controls, built the first time the panel is shown: the reel button with
// its speed and drag buttons (PULL), the crank wheel (ROLL), the load bars and the marker.
#include "fishing/ReelControls.h"

#include "fishing/ReelCrank.h"
#include "fishing/ReelRollPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {

using K = UiKit;
using A = UiKit::Anchor;

// Called once for each control group, with 0 for PULL and 1 for ROLL. Each group gets its own
// value text in that slot, while the buttons of both change the one brake setting on the panel.
void DragControls(ReelRollPanel& p, Transform* group, int index) {
    K::LocLabel(group, "DragLabel", "DRAG", 24, {60, 520}, {200, 34}, TextAnchor::MiddleCenter, true,
                K::Palette::TextMain, A::BottomRight);
    p.brakeValueText[static_cast<size_t>(index)] =
        K::Label(group, "DragValue", "", 30, {60, 480}, {200, 40}, TextAnchor::MiddleCenter, K::Palette::TextMain,
                 A::BottomRight);
    // The handlers hold a checked reference rather than the bare panel, so a press after the panel
    // is gone does nothing.
    Ref<ReelRollPanel> who(&p);
    // Each press moves the drag by 0.05; offsets run inward from the bottom-right corner, so minus
    // at 170 stands to the left of plus at 60.
    K::MakeButton(group, "DragDown", "", {170, 410}, {90, 60}, [who] { if (who) who->SetBrake(-0.05f); },
                  K::ButtonStyle::Secondary, A::BottomRight, "\u2212");
    K::MakeButton(group, "DragUp", "", {60, 410}, {90, 60}, [who] { if (who) who->SetBrake(0.05f); },
                  K::ButtonStyle::Secondary, A::BottomRight, "+");
}

// Builds one set of load bars for a group. Each row points at the panel's pair of images for that
// load, and index picks which of the pair this group's bar fills, so the panel can reach the bars
// of both groups.
void LoadBars(ReelRollPanel& p, Transform* group, int index) {
    struct Row {
        const char* key;
        Color color;
        std::array<Image*, 2>* bars;
    } rows[] = {
        {"REEL", Color(0.35f, 0.7f, 0.95f, 1), &p.reelStrengthBar},
        {"ROD", Color(0.95f, 0.75f, 0.2f, 1), &p.rodStrengthBar},
        {"TENSION", Color(0.9f, 0.3f, 0.25f, 1), &p.lineTensonBar},
    };
    // Rows are stacked upward at y = 60, 124 and 188, so REEL is lowest and TENSION highest. A
    // label starts 24 above its bar's base, which clears the 20-high bar by 4.
    float y = 60;
    for (const Row& r : rows) {
        K::LocLabel(group, std::string(r.key) + "Label", r.key, 22, {60, y + 24}, {320, 28}, TextAnchor::MiddleLeft,
                    true, K::Palette::TextDim, A::BottomLeft);
        (*r.bars)[static_cast<size_t>(index)] = K::Bar(group, std::string(r.key) + "Bar", {60, y}, {320, 20}, r.color,
                                                       A::BottomLeft);
        y += 64;
    }
}

}  // namespace

// Creates the controls under the panel's object and stores the ones it must reach later in p. Call
// it once per panel: of all the parts only the crank component is looked up before being made, so
// a second call would add a second set of the rest.
void BuildReelControls(ReelRollPanel& p) {
    GameObject* root = p.gameObject;
    // The panel spans the screen; only its controls take pointers.
    auto* rootRect = RectTransform::Of(root);
    rootRect->Stretch();
    // Centred, so the marker's screen point maps straight to its anchored position.
    rootRect->pivot = {0.5f, 0.5f};
    if (auto* img = root->GetComponent<Image>()) {
        img->color = Color(0, 0, 0, 0);
        img->raycastTarget = false;
    }
    if (p.distanceText) {
        auto* rt = RectTransform::Of(p.distanceText->gameObject);
        // Anchors and pivot all sit at the bottom centre, so the position below is the gap between
        // the panel's lower edge and the text's.
        rt->SetAnchors({0.5f, 0}, {0.5f, 0});
        rt->pivot = {0.5f, 0};
        const float bottom = ReelRollPanel::kDistancePlateBottom, height = ReelRollPanel::kDistancePlateHeight;
        rt->anchoredPosition = {0, bottom};
        rt->sizeDelta = {360, height};
        p.distanceText->raycastTarget = false;
        // Takes the same offset and size as the text, so the plate lies exactly behind it; change
        // them together.
        K::Rect(&root->transform, "DistanceBack", {0, bottom}, {360, height}, K::Palette::Strip, Sprite("ui/panel"), A::Bottom)
            ->raycastTarget = false;
        // Later siblings draw on top, and the plate was just added after the text, so the text has
        // to move behind it in the order to stay readable.
        p.distanceText->transform->SetAsLastSibling();
    }

    // PULL: hold the reel button, set the speed.
    GameObject* pull = K::Fill(&root->transform, "PullControls");
    // Slot 0 must match the index passed to DragControls and LoadBars for this group.
    p.panelTypes[0] = pull;
    // No click handler: a click comes only after release, while reeling has to start on the press
    // and last as long as the finger is down. The event trigger below reports both moments.
    Button* reel = K::MakeButton(&pull->transform, "ReelButton", "REEL_IN", {60, 60}, {200, 200}, nullptr,
                                 K::ButtonStyle::Primary, A::BottomRight);
    auto* trigger = reel->gameObject->AddComponent<EventTrigger>();
    Ref<ReelRollPanel> who(&p);
    trigger->pointerDown.AddListener([who](const PointerEventData&) { if (who) who->OnPullDown(); });
    trigger->pointerUp.AddListener([who](const PointerEventData&) { if (who) who->OnPullUp(); });
    K::LocLabel(&pull->transform, "SpeedLabel", "SPEED", 22, {60, 365}, {200, 28}, TextAnchor::MiddleCenter, true,
                K::Palette::TextMain, A::BottomRight);
    p.speedImage = K::Bar(&pull->transform, "SpeedBar", {60, 345}, {200, 16}, K::Palette::Good, A::BottomRight);
    // Speed moves in steps of 0.1 through the panel, which the handler checks for first, as the
    // drag buttons do.
    K::MakeButton(&pull->transform, "SpeedDown", "", {170, 280}, {90, 50}, [who] { if (who) who->SetSpeed(-0.1f); },
                  K::ButtonStyle::Secondary, A::BottomRight, "\u2212");
    K::MakeButton(&pull->transform, "SpeedUp", "", {60, 280}, {90, 50}, [who] { if (who) who->SetSpeed(0.1f); },
                  K::ButtonStyle::Secondary, A::BottomRight, "+");
    DragControls(p, &pull->transform, 0);
    LoadBars(p, &pull->transform, 0);

    // ROLL: turn the crank wheel.
    GameObject* roll = K::Fill(&root->transform, "RollControls");
    // Slot 1 goes with the index 1 used for this group's drag text and bars.
    p.panelTypes[1] = roll;
    Image* wheel = K::Rect(&roll->transform, "CrankWheel", {40, 40}, {280, 280}, K::Palette::Secondary,
                           Sprite("ui/circle"), A::BottomRight);
    wheel->raycastTarget = true;  // the wheel itself takes the finger; spoke and knob ride on it
    K::Rect(wheel->transform, "Spoke", {0, 0}, {24, 250}, K::Palette::CardLight, Sprite("ui/panel"))->raycastTarget =
        false;
    K::Rect(wheel->transform, "Knob", {0, 100}, {70, 70}, K::Palette::Accent, Sprite("ui/circle"))->raycastTarget =
        false;
    // The crank component sits on the panel's own object, not in the ROLL group, so switching that
    // group off does not deactivate it. One that is already there is reused.
    auto* crank = root->GetComponent<SteeringWheel>();
    if (!crank) crank = root->AddComponent<SteeringWheel>();
    // The links run both ways round: the crank needs the wheel image it works on, and the panel
    // needs the crank.
    crank->steeringWheel = wheel;
    p.steeringWheel = crank;
    DragControls(p, &roll->transform, 1);
    LoadBars(p, &roll->transform, 1);

    // The marker over the float while reeling.
    GameObject* marker = K::Box(&root->transform, "DistancePointer", {0, 0}, {140, 44});
    // The marker floats over the view, so its plate must not catch touches meant for what lies
    // beneath.
    K::Rect(&marker->transform, "Back", {0, 0}, {140, 44}, K::Palette::Strip)->raycastTarget = false;
    // Added after the plate so that the digits draw over it.
    p.pointerDistanceText = K::Label(&marker->transform, "Distance", "", 24, {0, 0}, {140, 44});
    p.pointerObject = marker;
    // Starts hidden, as it has no distance or place to show yet.
    marker->SetActive(false);

    // Both groups are built whatever the mode, and only now is one switched off. The two tests are
    // exact opposites, so one group shows at a time, and a type other than ROLL gets the PULL
    // controls.
    roll->SetActive(p.reelingType == ReelRollPanel::ROLL);
    pull->SetActive(p.reelingType != ReelRollPanel::ROLL);
}

}  // namespace lakeside
