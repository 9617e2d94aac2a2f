/*
 * Builds the fishing scene's objects in code and registers them by name as templates, together
 * with the two state graphs that animate the angler's hands. RegisterFishingTemplates has to run
 * before anything here is looked up by name; each template then pairs a name with a Build function
 * that creates a tree of objects and returns its root. BuildMainPlayer finds the hand controllers
 * and the player view by name and wires the rest of its tree into MainPlayer. The panel builders
 * use the given parent, or else the object called Canvas, and three of them also file themselves
 * with ScriptsHandler when it exists. Rope, float and bait leave here unconnected; their joints
 * are tied together later.
 */
#include "fishing/FishingTemplates.h"
#include "fishing/BoatControls.h"

#include <memory>
#include <mutex>
#include "fishing/ScriptsHandler.h"
#include "fishing/AnimEvents.h"
#include "fishing/AnimEventsSound.h"
#include "fishing/CastPanel.h"
#include "fishing/FindNearWater.h"
#include "fishing/AnglerControls.h"
#include "fishing/FirstPersonController.h"
#include "fishing/FirstTripGuide.h"
#include "fishing/FishingRope.h"
#include "fishing/GearModels.h"
#include "fishing/HandPose.h"
#include "fishing/HookContainer.h"
#include "fishing/MainPlayer.h"
#include "fishing/PlayerView.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/RopeLink.h"
#include "fishing/Rod.h"
#include "gameui/UiKit.h"
#include "localisation/LocalizationUIText.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {

using P = AnimatorController::ParameterType;
using M = AnimatorController::ConditionMode;

// Both hands declare the same full set, though neither graph tests all of it: the right one has no
// use for GetFishChwytak, the left one none for the throws. A caller can therefore set one name on
// both animators.
void AddHandParameters(AnimatorController& c) {
    for (const char* b : {"Hiden", "Walking", "Fishing", "GetFish", "GetFishChwytak", "ThrowNear", "ThrowMid", "ThrowFar"})
        c.AddParameter(b, P::Bool);
    // These two are one-shot requests. The bools above describe a condition that lasts, which is
    // why Walking or Hiden can be tested both ways, to enter a state and to leave it.
    c.AddParameter("ReadyFishing", P::Trigger);
    c.AddParameter("Take", P::Trigger);
}

// Hidden and walking states every hand shares.
void AddCommonStates(AnimatorController::Layer& l) {
    // AddTransition returns the transition, not the state, so the second exit of a state has to
    // look the state up again by name. Targets are names too, so Walking may be mentioned before
    // it is added.
    l.AddState("Idle", 1, true).AddTransition("Walking").When("Walking");
    l.FindState("Idle")->AddTransition("Hiden").When("Hiden");
    l.AddState("Walking", 0.8f, true).AddTransition("Idle").When("Walking", M::IfNot);
    l.FindState("Walking")->AddTransition("Hiden").When("Hiden");
    // Hiden leads back to Idle alone. A hand that reappears while the angler walks passes through
    // Idle first and goes on to Walking from there.
    l.AddState("Hiden", 1, true).AddTransition("Idle").When("Hiden", M::IfNot);
}

// The rod hand: raise, cast (releasing the rig on the throw frame), strike, lift.
std::shared_ptr<AnimatorController> RightHand() {
    auto c = std::make_shared<AnimatorController>();
    c->name = FishingTemplates::kRightHandController;
    AddHandParameters(*c);
    auto& l = c->AddLayer();
    l.defaultState = "Idle";
    AddCommonStates(l);
    // Hiden is left out on purpose of the loop: a hidden hand must come back to Idle before the
    // rod can be raised.
    for (const char* from : {"Idle", "Walking"}) l.FindState(from)->AddTransition("ReadyFishing").When("ReadyFishing");
    l.AddState("ReadyFishing", 0.5f).AddTransition("Fishing").ExitTime(1);
    // The hub of the right hand's graph. It loops until Fishing turns false or one of the three
    // throw bools turns true, and the bool picks the cast.
    auto& fishing = l.AddState("Fishing", 1, true);
    fishing.AddTransition("Idle").When("Fishing", M::IfNot);
    fishing.AddTransition("ThrowNear").When("ThrowNear");
    fishing.AddTransition("ThrowMid").When("ThrowMid");
    fishing.AddTransition("ThrowFar").When("ThrowFar");
    struct Cast {
        const char* state;
        const char* swish;
        float length;
    };
    // The three casts differ only in name, swish sound and length. The event times are shared, so
    // the order holds for each: OpenCablong at 0.1, the swish at 0.35, ThrowRod at 0.55. A cast
    // shorter than the shortest one here, 0.6, could end too near the release mark.
    for (Cast cast : {Cast{"ThrowNear", "RodWoohNear", 0.6f}, Cast{"ThrowMid", "RodWoohMid", 0.7f},
                      Cast{"ThrowFar", "RodWoohFar", 0.8f}}) {
        auto& s = l.AddState(cast.state, cast.length);
        s.AddEvent("OpenCablong", 0.1f);
        s.AddEvent(cast.swish, 0.35f);
        s.AddEvent("ThrowRod", 0.55f);
        s.AddTransition("Fishing_Up").ExitTime(1);
    }
    // Held at the normalised time the vertical input gives; the lift plays it from code.
    auto& up = l.AddState("Fishing_Up", 1);
    // At speed 0 the state's own clock stands still, so an exit-time transition would never come
    // due here. Both ways out are therefore conditions.
    up.speed = 0;
    up.AddTransition("Take").When("Take");
    l.FindState("Fishing_Up")->AddTransition("GetFish").When("GetFish");
    // The strike plays once and returns to the held pose, so another strike can follow. TakeFish
    // fires partway through, not when the trigger is set.
    auto& take = l.AddState("Take", 0.5f);
    take.AddEvent("TakeFish", 0.3f);
    take.AddTransition("Fishing_Up").ExitTime(1);
    // There is no transition out of the lift: the hand stays in this state until code plays
    // another. The GetFish event comes at 0.6, after the RodTakeUp sound cue at 0.2.
    auto& lift = l.AddState("GetFish", 1.2f);
    lift.AddEvent("RodTakeUp", 0.2f);
    lift.AddEvent("GetFish", 0.6f);
    return c;
}

// The reel hand: opens the bail for the cast, holds the line or the gripper for a fish.
std::shared_ptr<AnimatorController> LeftHand() {
    auto c = std::make_shared<AnimatorController>();
    c->name = FishingTemplates::kLeftHandController;
    AddHandParameters(*c);
    auto& l = c->AddLayer();
    l.defaultState = "Idle";
    AddCommonStates(l);
    // No transition in this graph leads here, so the state is entered by playing it by name. It
    // then falls back to Idle by itself.
    auto& ready = l.AddState("ReadyFishing", 0.3f);
    ready.AddEvent("CablongSound", 0.2f);
    ready.AddTransition("Idle").ExitTime(1);
    // Both fish-holding poses start from Idle and return to it when their bool drops. Changing
    // from the one to the other therefore goes through Idle, and a walking hand must stop walking
    // first.
    l.FindState("Idle")->AddTransition("GetFish").When("GetFish");
    l.AddState("GetFish", 1, true).AddTransition("Idle").When("GetFish", M::IfNot);
    l.FindState("Idle")->AddTransition("GetFishChwytak").When("GetFishChwytak");
    l.AddState("GetFishChwytak", 1, true).AddTransition("Idle").When("GetFishChwytak", M::IfNot);
    return c;
}

// A given parent wins over the scene's Canvas. The result is null when there is neither, and the
// panel builders then create their object without a parent.
GameObject* CanvasOr(World& w, Transform* parent, GameObject*& canvasOut) {
    canvasOut = parent ? parent->gameObject : w.Find("Canvas");
    return canvasOut;
}

// The anchor doubles as the pivot, so pos is the gap between the same corner, edge or centre of
// parent and child. With anchor (1, 0), pos (-340, 60) and size 200 by 200, the right edge lies
// 340 in from the parent's right and the bottom edge 60 up.
GameObject* UiObject(World& w, const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* g = w.CreateObject(name, parent);
    g->layer = Layers::UI;
    auto* rt = RectTransform::Of(g);
    rt->SetAnchors(anchor, anchor);
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
}

// The text fills its owner and ignores the pointer, so a press on the caption reaches the button
// beneath it. With an empty key no localiser is attached, which leaves the text to whoever holds
// the returned pointer.
Text* Label(World& w, GameObject* on, const std::string& key, int size) {
    GameObject* g = w.CreateObject("Text", &on->transform);
    g->layer = Layers::UI;
    RectTransform::Of(g)->Stretch();
    auto* t = g->AddComponent<Text>();
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->color = Color(1, 1, 1, 1);
    if (!key.empty()) g->AddComponent<LocalizationUIText>(key, true);
    return t;
}

// Both hands come from one mesh. The left is mirrored by a negative x scale, which its children
// inherit: anything placed under it at x = 0.1 would appear at -0.1 in the hand's unmirrored
// frame. The holders put there stay at x = 0, so the flip does not move them.
GameObject* BuildHand(World& w, const char* name, Transform* parent, Vector3 at, const char* controller, bool mirror) {
    GameObject* hand = w.CreateObject(name, parent);
    hand->transform.localPosition = at;
    hand->transform.SetLocalEulerAngles({-35, mirror ? 8.f : -8.f, 0});
    hand->layer = Layers::Player;
    auto* mr = hand->AddComponent<MeshRenderer>();
    mr->meshName = "angler_hand";
    mr->material = Material::Make(Color(1, 1, 1));
    if (mirror) hand->transform.localScale = Vector3(-1, 1, 1);
    auto* anim = hand->AddComponent<Animator>();
    // The controller is found by name at build time, so it must have been registered before a hand
    // is built.
    anim->SetController(AnimatorController::Find(controller));
    hand->AddComponent<AnimEvents>();
    hand->AddComponent<HandPose>()->rodHand = !mirror;
    return hand;
}

// The tree is root (body, capsule, movement), then the head camera, then the hands under the
// camera, so the hands and the rod follow the view. The scripts go on last, once the objects they
// point to exist.
GameObject* BuildMainPlayer(World& w, Transform* parent) {
    GameObject* root = w.CreateObject("MainPlayer", parent);
    root->tag = "Player";
    root->layer = Layers::Player;
    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = 70;
    // Without this a bump could tip the capsule over, and the camera and hands with it.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    rb->angularDrag = 5;
    auto* capsule = root->AddComponent<CapsuleCollider>();
    capsule->height = 1.8f;
    capsule->radius = 0.3f;
    auto* steps = root->AddComponent<AudioSource>();
    steps->clip = "footstep";
    steps->loop = true;
    steps->volume = 0.5f;

    GameObject* head = w.CreateObject("HeadCamera", &root->transform);
    head->transform.localPosition = Vector3(0, 0.75f, 0);
    head->tag = "MainCamera";
    auto* cam = head->AddComponent<Camera>();
    cam->fieldOfView = 60;
    // The hands hang only about 0.3 m in front of the camera. A near plane much farther out would
    // cut them open.
    cam->nearClipPlane = 0.05f;
    head->AddComponent<AudioListener>();

    GameObject* right = BuildHand(w, "HandRight", &head->transform, {0.22f, -0.3f, 0.35f}, FishingTemplates::kRightHandController, false);
    auto* swish = right->AddComponent<AudioSource>();
    swish->spatialBlend = 0;
    right->AddComponent<AnimEventsSound>();
    // An extra pivot between the hand and the rod. Turning it swings whatever hangs in
    // RodContainer while the hand mesh, drawn by the parent, keeps its own pose.
    GameObject* bone = w.CreateObject("RotateBone", &right->transform);
    GameObject* container = w.CreateObject("RodContainer", &bone->transform);
    container->transform.localPosition = Vector3(0, 0.01f, -0.08f);

    GameObject* left = BuildHand(w, "HandLeft", &head->transform, {-0.22f, -0.32f, 0.3f}, FishingTemplates::kLeftHandController, true);
    left->AddComponent<AudioSource>()->clip = "click";
    GameObject* holder = w.CreateObject("LineHandler", &left->transform);
    holder->transform.localPosition = Vector3(0, 0.02f, 0.1f);
    auto* hrb = holder->AddComponent<Rigidbody>();
    // Kinematic, so the holder follows the hand instead of falling, while the joint on it still
    // has a body to pull against. The same holds for the gripper's holder below.
    hrb->isKinematic = true;
    holder->AddComponent<CharacterJoint>();
    GameObject* gripper = w.CreateObject("Gripper", &left->transform);
    gripper->transform.localPosition = Vector3(0, 0.03f, 0.12f);
    auto* gmr = gripper->AddComponent<MeshRenderer>("box", MeshParams{Vector3(0.03f, 0.02f, 0.12f)});
    gmr->material = Material::Make(Color(0.9f, 0.5f, 0.1f));
    GameObject* grip = w.CreateObject("LineHandlerChwytak", &gripper->transform);
    grip->transform.localPosition = Vector3(0, 0, 0.07f);
    auto* grb = grip->AddComponent<Rigidbody>();
    grb->isKinematic = true;
    grip->AddComponent<CharacterJoint>();
    // Switching the gripper off also switches off the holder beneath it. The pointer to that
    // holder, given to the player below, stays valid because the object still exists.
    gripper->SetActive(false);

    auto* fpc = root->AddComponent<FirstPersonController>();
    fpc->head = &head->transform;
    auto* player = root->AddComponent<MainPlayer>();
    player->headCamera = cam;
    player->handRight = right;
    player->handRightRotateBone = &bone->transform;
    player->handLeft = left;
    player->rodContainer = &container->transform;
    player->lineHandler = &holder->transform;
    player->lineHandlerChwytak = &grip->transform;
    player->playerViewPrefab = Template::Find(FishingTemplates::kPlayerView);
    // After the angler, so a probe switched on in a step reports in that same step.
    root->AddComponent<FindNearWater>()->SetEnabled(false);

    if (GameObject* canvas = w.Find("Canvas")) {
        // Sits just left of the cast panel on a shared canvas: that panel covers 60 to 320 units
        // from the right edge, and this button starts at 340, leaving a gap of 20.
        GameObject* strike = UiObject(w, "ManualTakeButton", &canvas->transform, {1, 0}, {-340, 60}, {200, 200});
        auto* strikeImage = strike->AddComponent<Image>();
        strikeImage->sprite = Sprite("ui/button");
        strikeImage->color = Color(0.85f, 0.25f, 0.2f, 0.85f);
        auto* button = strike->AddComponent<Button>();
        // The button lives under the canvas, not under the angler, so it can outlast him. The
        // listener holds a Ref and tests it on each press instead of keeping a bare pointer.
        Ref<MainPlayer> who(player);
        button->onClick.AddListener([who] {
            if (who) who->ManualTake();
        });
        Label(w, strike, "STRIKE", 32)->fontStyle = Text::FontStyle::Bold;
        strike->SetActive(false);
        player->ManualTakeButton = strike;
        BoatControls::Build(player, &canvas->transform);

        auto* controls = root->AddComponent<AnglerControls>();
        GameObject* hint = UiObject(w, "PointerHint", &canvas->transform, {0.5f, 1}, {0, -70}, {900, 40});
        controls->hintText = Label(w, hint, "LOOK_HINT", 24);
        controls->hintText->color = Color(1, 1, 1, 0.8f);
        GameObject* notice = UiObject(w, "AnglerNotice", &canvas->transform, {0.5f, 0.5f}, {0, 120}, {1000, 60});
        controls->noticeText = Label(w, notice, "", 38);
        controls->noticeText->color = Color(1, 0.92f, 0.55f, 1);

        auto* guide = root->AddComponent<FirstTripGuide>();
        // Placed below the pointer hint: that one spans 70 to 110 units from the top edge, this
        // box 118 to 180, so both can show at once.
        GameObject* guideBox = UiObject(w, "FirstTripHint", &canvas->transform, {0.5f, 1}, {0, -118}, {1180, 62});
        auto* back = guideBox->AddComponent<Image>();
        back->sprite = Sprite("ui/panel");
        back->color = Color(0.05f, 0.1f, 0.15f, 0.82f);
        back->raycastTarget = false;
        guide->text = Label(w, guideBox, "", 30);
        guide->text->color = Color(1, 0.86f, 0.5f, 1);
        guide->box = guideBox;
        guideBox->SetActive(false);
    } else {
        // Without a canvas the angler keeps his controls but gets no hint or notice text, and the
        // strike button, boat controls and first trip guide are not built.
        root->AddComponent<AnglerControls>();
    }
    return root;
}

GameObject* BuildCastPanel(World& w, Transform* parent) {
    GameObject* canvas = nullptr;
    CanvasOr(w, parent, canvas);
    GameObject* panel = UiObject(w, "CastPanel", canvas ? &canvas->transform : nullptr, {1, 0}, {-60, 60}, {260, 320});
    GameObject* barBack = UiObject(w, "PowerBarBack", &panel->transform, {0, 0}, {0, 0}, {40, 320});
    barBack->AddComponent<Image>()->color = Color(0, 0, 0, 0.45f);
    // Same size as its backing, and shown in part through fillAmount: at 0.5 it covers 160 of the
    // 320 units. The object itself is never resized for this.
    GameObject* bar = UiObject(w, "PowerBar", &barBack->transform, {0, 0}, {0, 0}, {40, 320});
    auto* fill = bar->AddComponent<Image>();
    fill->color = Color(0.95f, 0.75f, 0.15f, 0.95f);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Vertical;
    fill->fillOrigin = 0;
    fill->raycastTarget = false;
    GameObject* button = UiObject(w, "CastButton", &panel->transform, {1, 0}, {0, 0}, {200, 200});
    auto* castImage = button->AddComponent<Image>();
    castImage->sprite = Sprite("ui/button");
    castImage->color = UiKit::Palette::Secondary;
    // An EventTrigger reports press and release separately, so CastPanel learns how long the
    // button is held. A plain click would give it a single moment.
    auto* trigger = button->AddComponent<EventTrigger>();
    Text* castLabel = Label(w, button, "CAST", 32);
    castLabel->fontStyle = Text::FontStyle::Bold;
    auto* cp = panel->AddComponent<CastPanel>();
    cp->powerBar = fill;
    cp->castButton = button;
    fill->fillAmount = 0;
    Ref<CastPanel> who(cp);
    trigger->pointerDown.AddListener([who](const PointerEventData&) {
        if (who) who->OnCastButtonDown();
    });
    trigger->pointerUp.AddListener([who](const PointerEventData&) {
        if (who) who->OnCastButtonUp();
    });
    panel->SetActive(false);
    // The hub keeps the panel built last. When there is no hub yet, the returned object is the
    // only way to reach the panel.
    if (ScriptsHandler* hub = ScriptsHandler::Instance()) hub->castPanel = cp;
    return panel;
}

GameObject* BuildReelRollPanel(World& w, Transform* parent) {
    GameObject* canvas = nullptr;
    CanvasOr(w, parent, canvas);
    GameObject* panel = UiObject(w, "ReelRollPanel", canvas ? &canvas->transform : nullptr, {0.5f, 0}, {0, 40}, {360, 70});
    panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.4f);
    auto* rp = panel->AddComponent<ReelRollPanel>();
    // No localisation key, because the text is a changing value that ReelRollPanel writes through
    // this pointer.
    rp->distanceText = Label(w, panel, "", 30);
    panel->SetActive(false);
    if (ScriptsHandler* hub = ScriptsHandler::Instance()) hub->reelRollPanel = rp;
    return panel;
}

GameObject* BuildTakePanelContainer(World& w, Transform* parent) {
    GameObject* canvas = nullptr;
    CanvasOr(w, parent, canvas);
    // A bare frame in the middle of the canvas, with no image of its own. It stays active, unlike
    // the cast and reel panels, so content put under it shows at once.
    GameObject* c = UiObject(w, "TakePanelContainer", canvas ? &canvas->transform : nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
    if (ScriptsHandler* hub = ScriptsHandler::Instance()) hub->TakePanelContainer = c;
    return c;
}

GameObject* BuildInventoryButton(World& w, Transform* parent) {
    GameObject* canvas = nullptr;
    CanvasOr(w, parent, canvas);
    // Top left corner: 30 units in and 30 down. No click listener is attached here, and the hub is
    // not told about the button.
    GameObject* b = UiObject(w, "InventoryButton", canvas ? &canvas->transform : nullptr, {0, 1}, {30, -30}, {140, 140});
    b->AddComponent<Image>()->sprite = Sprite("icon/inventory");
    b->AddComponent<Button>();
    return b;
}

// One part of the angler's figure: a shape with its own colour, placed in the figure's space.
GameObject* FigurePart(World& w, Transform* figure, const char* name, const char* shape, Vector3 size, Color colour,
                       Vector3 at, Quaternion turn = Quaternion(1, 0, 0, 0)) {
    GameObject* part = w.CreateObject(name, figure);
    part->transform.localPosition = at;
    part->transform.localRotation = turn;
    // The size goes into the mesh parameters and not into the transform's scale, so the scale
    // stays free of distortion for anything attached to a part.
    part->AddComponent<MeshRenderer>(shape, MeshParams{size, 12})->material = Material::Make(colour);
    return part;
}

// A limb from one joint to the other: a capsule along the segment.
void Limb(World& w, Transform* figure, const char* name, Vector3 from, Vector3 to, float thickness, Color colour) {
    Vector3 d = to - from;
    float length = glm::length(d);
    // The capsule is made one thickness longer than the segment, so its round ends centre on the
    // joints and neighbouring parts overlap without a gap. A leg of length 0.78 and thickness 0.15
    // becomes 0.93 long. The two joints must differ, since the direction is divided by the length.
    FigurePart(w, figure, name, "capsule", {thickness, length + thickness, thickness}, colour, (from + to) * 0.5f,
               glm::rotation(Vector3(0, 1, 0), d / length));
}

GameObject* BuildPlayerView(World& w, Transform* parent) {
    GameObject* root = w.CreateObject("PlayerView", parent);
    // The angler in waders and a jacket, facing the water (+z), arms out to the held fish.
    GameObject* body = w.CreateObject("Angler", &root->transform);
    Transform* f = &body->transform;
    const Color waders(0.22f, 0.27f, 0.2f), boots(0.12f, 0.12f, 0.11f), jacket(0.72f, 0.36f, 0.16f),
        vest(0.55f, 0.52f, 0.38f), skin(0.93f, 0.76f, 0.62f), cap(0.16f, 0.21f, 0.36f);
    // The side is the sign of x, so one set of numbers gives both halves of the body. The boots
    // are 0.1 high and centred at 0.05, which puts the soles at y = 0: the root belongs at ground
    // level.
    for (float side : {-1.f, 1.f}) {
        FigurePart(w, f, "Boot", "box", {0.13f, 0.1f, 0.26f}, boots, {0.11f * side, 0.05f, 0.03f});
        Limb(w, f, "Leg", {0.11f * side, 0.1f, 0}, {0.1f * side, 0.88f, 0}, 0.15f, waders);
        Limb(w, f, "Arm", {0.25f * side, 1.44f, 0}, {0.2f * side, 1.13f, 0.4f}, 0.11f, jacket);
        FigurePart(w, f, "Hand", "sphere", Vector3(0.09f), skin, {0.2f * side, 1.13f, 0.43f});
    }
    FigurePart(w, f, "Hips", "box", {0.36f, 0.2f, 0.22f}, waders, {0, 0.92f, 0});
    FigurePart(w, f, "Jacket", "capsule", {0.44f, 0.72f, 0.44f}, jacket, {0, 1.22f, 0});
    FigurePart(w, f, "Vest", "box", {0.46f, 0.4f, 0.3f}, vest, {0, 1.22f, 0.02f});
    FigurePart(w, f, "Head", "sphere", Vector3(0.22f), skin, {0, 1.7f, 0});
    // Each eye's centre lies about 0.111 from the head's centre, against a head radius of 0.11, so
    // roughly half of the small sphere stands out. Moving the head means moving the eyes with it.
    for (float side : {-1.f, 1.f})
        FigurePart(w, f, "Eye", "sphere", Vector3(0.03f), Color(0.1f, 0.08f, 0.07f), {0.045f * side, 1.72f, 0.1f});
    FigurePart(w, f, "Cap", "cylinder", {0.23f, 0.08f, 0.23f}, cap, {0, 1.8f, 0});
    FigurePart(w, f, "Peak", "box", {0.2f, 0.02f, 0.12f}, cap, {0, 1.77f, 0.14f});

    // Out over the water looking back at the shore, the angler standing in the left third of the
    // picture so the fish shows beside the catch panel.
    GameObject* camObj = w.CreateObject("ViewCamera", &root->transform);
    // Turned by 180 degrees, the camera has -x on its right, so standing at x = -1.5 shifts the
    // angler to its left. If the 40 degrees are vertical, the view at 4 m reaches from about y =
    // -0.26 to 2.66, enough for the whole figure from soles to cap at 1.84.
    camObj->transform.localPosition = Vector3(-1.5f, 1.2f, 4.f);
    camObj->transform.SetLocalEulerAngles({0, 180, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 40;
    // Starts disabled so that it does not compete with the angler's head camera. PlayerView gets
    // the pointer to switch it.
    cam->SetEnabled(false);
    root->AddComponent<PlayerView>()->viewCamera = cam;
    return root;
}

GameObject* BuildFloatBody(World& w, Transform* parent) {
    GameObject* f = w.CreateObject("FishingFloat", parent);
    // The Rope layer puts the float under the exclusions set in FishingRope::Awake: no contact
    // with the angler, the fish, the water or other parts of the line.
    f->layer = Layers::Rope;
    auto* rb = f->AddComponent<Rigidbody>();
    rb->mass = 0.02f;
    rb->drag = 2;
    rb->angularDrag = 2;
    auto* j = f->AddComponent<CharacterJoint>();
    j->swingLimitSpring.spring = 0;
    return f;
}

GameObject* BuildBaitBody(World& w, Transform* parent) {
    GameObject* b = w.CreateObject("FishingBait", parent);
    b->layer = Layers::Rope;
    auto* rb = b->AddComponent<Rigidbody>();
    rb->mass = 0.01f;
    rb->drag = 3;
    auto* sc = b->AddComponent<SphereCollider>();
    // With the Rope layer's exclusions in force, this small sphere is what lets the bait rest on
    // the ground.
    sc->radius = 0.02f;
    b->AddComponent<CharacterJoint>();
    b->AddComponent<HookContainer>();
    return b;
}

// The rope starts without links. Its start and end points are filled in after it is instantiated,
// and its first FixedUpdate then creates the chain from lineCapsulePrefab.
GameObject* BuildRope(World& w, Transform* parent) {
    GameObject* r = w.CreateObject("FishingRope", parent);
    r->layer = Layers::Rope;
    auto* lr = r->AddComponent<LineRenderer>();
    lr->startWidth = lr->endWidth = 0.004f;
    // The look until RopeMaterial is set on the rope, which then replaces this material at the
    // next redraw.
    lr->material = Material::Make(Color(0.9f, 0.9f, 0.9f));
    auto* rope = r->AddComponent<FishingRope>();
    rope->lineRenderer = lr;
    rope->lineCapsulePrefab = Template::Find(FishingTemplates::kRopeLink);
    return r;
}

// RegenerateLine relies on what is attached here: it connects each link's SpringJoint to the
// Rigidbody of the link before. A link without a body would leave the next one with nothing to
// connect to.
GameObject* BuildRopeLink(World& w, Transform* parent) {
    GameObject* l = w.CreateObject("RopeLink", parent);
    l->layer = Layers::Rope;
    auto* rb = l->AddComponent<Rigidbody>();
    rb->mass = 0.005f;
    rb->drag = 0.5f;
    rb->angularDrag = 1;
    // A link serves as a moving point: the line is drawn through link positions alone, so spin
    // would add motion that nobody sees.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* sc = l->AddComponent<SphereCollider>();
    sc->radius = 0.01f;
    auto* sj = l->AddComponent<SpringJoint>();
    sj->spring = 40;
    sj->damper = 0.5f;
    l->AddComponent<RopeLink>();
    return l;
}

// The starter rod, tagged "Rod" with a trigger box so the angler can take it from a stand.
GameObject* BuildStandRod(World&, Transform* parent) {
    // GearModels creates the object itself, so the world argument goes unused. The result may be
    // null and is then passed on as it is.
    GameObject* rod = GearModels::Instantiate("rod_universal", "#6A4A2A", parent);
    if (rod)
        if (auto* r = rod->GetComponent<Rod>()) {
            // Both ids are set to 0 here, whatever the model builder left in them, so each rod
            // from this template carries the same pair.
            r->GameId = 0;
            r->uniqId = 0;
        }
    return rod;
}

}  // namespace

void RegisterFishingTemplates() {
    static std::once_flag once;
    // Later calls do nothing, and a call from another thread waits until the first has finished.
    // If the first one throws, the flag stays unset and the next call runs the whole block again.
    std::call_once(once, [] {
        GearModels::RegisterAll();
        // The controllers go in ahead of the MainPlayer template because BuildHand finds them by
        // name. The templates only hand over functions, so a new builder has to be added to this
        // list before its name can be found.
        AnimatorController::Register(RightHand());
        AnimatorController::Register(LeftHand());
        Template::Register(Template(FishingTemplates::kRopeLink, BuildRopeLink));
        Template::Register(Template(FishingTemplates::kFishingRope, BuildRope));
        Template::Register(Template(FishingTemplates::kFishingFloat, BuildFloatBody));
        Template::Register(Template(FishingTemplates::kFishingBait, BuildBaitBody));
        Template::Register(Template(FishingTemplates::kPlayerView, BuildPlayerView));
        Template::Register(Template(FishingTemplates::kMainPlayer, BuildMainPlayer));
        Template::Register(Template(FishingTemplates::kCastPanel, BuildCastPanel));
        Template::Register(Template(FishingTemplates::kReelRollPanel, BuildReelRollPanel));
        Template::Register(Template(FishingTemplates::kTakePanelContainer, BuildTakePanelContainer));
        Template::Register(Template(FishingTemplates::kInventoryButton, BuildInventoryButton));
        Template::Register(Template(FishingTemplates::kStandRod, BuildStandRod));
    });
}

}  // namespace lakeside
