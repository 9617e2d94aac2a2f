/*
 * Builds the boat panel and runs it. One card holds a licence offer and a boarding group, both
 * hidden at first, and Start shows the one that the stage's HasLicence calls for. Purchases go to
 * BoatParking, and a successful one swaps the groups. Update keeps the icon, the texts and the B
 * key in step with whether the angler is aboard, and closing goes through the stage so that it
 * remembers the dismissal.
 */
#include "world/BoatParkingUI.h"

#include "core/GameManager.h"
#include "equipment/BuyButton.h"
#include "fishing/BoatRules.h"
#include "fishing/ScriptsHandler.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "localisation/LocalizationUIText.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "world/BoatParking.h"

namespace lakeside {

namespace {

// Hidden leads to Offer or straight to Owned, and Offer leads to Owned. No transition leads back,
// so a new offer needs a new panel.
std::shared_ptr<AnimatorController> PanelController() {
    using M = AnimatorController::ConditionMode;
    auto c = std::make_shared<AnimatorController>();
    c->name = "BoatParkingUI";
    c->AddParameter("isLicenceBuy", AnimatorController::ParameterType::Trigger);
    c->AddParameter("WithLicence", AnimatorController::ParameterType::Trigger);
    auto& l = c->AddLayer();
    l.defaultState = "Hidden";
    auto& hidden = l.AddState("Hidden", 0.2f);
    hidden.AddTransition("Owned").When("isLicenceBuy");
    l.FindState("Hidden")->AddTransition("Offer").When("WithLicence");
    l.AddState("Offer", 0.2f).AddTransition("Owned").When("isLicenceBuy");
    l.AddState("Owned", 0.2f);
    (void)M::If;
    return c;
}

GameObject* Build(World& w, Transform* parent) {
    using K = UiKit;
    GameObject* card = K::Panel(parent, "BoatParkingPanel", {760, 360}, "BOAT_STAGE", {0, 150}, K::Anchor::Bottom);
    auto* ui = card->AddComponent<BoatParkingUI>();
    auto* anim = card->AddComponent<Animator>();
    // The controller is registered once under its name, and later panels find and share it.
    if (!AnimatorController::Find("BoatParkingUI")) AnimatorController::Register(PanelController());
    anim->SetController(AnimatorController::Find("BoatParkingUI"));
    ui->animator = anim;
    // The callbacks below capture this Ref and test it before each call, which a raw pointer would
    // not allow.
    Ref<BoatParkingUI> self(ui);
    card->AddComponent<EscapeClose>([self] {
        if (self) self->Close();
    });
    K::CloseButton(&card->transform, [self] {
        if (self) self->Close();
    });

    GameObject* offer = K::Box(&card->transform, "Offer", {0, -40}, {740, 280});
    K::LocLabel(&offer->transform, "Text", "BOAT_LICENCE_OFFER", 28, {0, 78}, {680, 76}, TextAnchor::MiddleCenter, false,
                K::Palette::TextDim);
    struct Choice {
        int id;
        const char* name;
        const char* key;
        float x;
    };
    for (Choice c : {Choice{0, "BuyVisit", "BOAT_LICENCE_VISIT", -190}, Choice{1, "BuyForGood", "BOAT_LICENCE_FOREVER", 190}}) {
        K::LocLabel(&offer->transform, std::string(c.name) + "Label", c.key, 26, {c.x, 10}, {340, 44});
        // The press comes long after the loop has ended, so the lambda takes its own copy of the
        // number.
        int id = c.id;
        BuyButton* bb = BuyButton::Make(&offer->transform, c.name, BuyButton::Type::Gold, {c.x, -58}, [self, id] {
            if (self) self->BuyLicence(id);
        });
        // BoatParking::BuyLicence charges from the same function, which keeps the shown price and
        // the charged price equal.
        bb->value = BoatRules::LicencePrice(c.id);
    }
    offer->SetActive(false);
    ui->offerGroup = offer;

    GameObject* owned = K::Box(&card->transform, "Owned", {0, -40}, {740, 280});
    ui->useLabel = K::LocLabel(&owned->transform, "Hint", "BOAT_BOARD_HINT", 28, {0, 78}, {680, 76}, TextAnchor::MiddleCenter,
                               false, K::Palette::TextDim);
    Button* use = K::MakeButton(&owned->transform, "UseBoatButton", "BOAT_BOARD", {0, -42}, {420, 96}, [self] {
        if (self) self->useBoat();
    });
    ui->useIcon = K::Icon(use->transform, "Icon", ui->useButtonSprites[0], {-165, 0}, {60, 60});
    ui->useBoatButton = use;
    // Stays off until ShowOwned runs. Update tests the same flag, so the B key is blocked along
    // with the button.
    use->interactable = false;
    owned->SetActive(false);
    ui->ownedGroup = owned;
    return card;
}

}  // namespace

void BoatParkingUI::RegisterTemplate() {
    if (!Template::Find(kTemplate)) Template::Register(Template(kTemplate, Build));
}

// The licence is checked once, here, so boatParking has to be set before this runs. With no stage
// the offer appears, but its buttons do nothing.
void BoatParkingUI::Start() {
    // Walking into the zone frees the pointer so the panel can be pressed at once.
    if (Input::pointerCaptured()) Input::SetPointerCaptured(false);
    if (boatParking && boatParking->HasLicence()) {
        ShowOwned();
        Log::Debug("is licence owned");
    } else {
        // Despite its name, this trigger is fired when no licence is held and leads to the Offer
        // state.
        if (animator) animator->SetTrigger("WithLicence");
        if (offerGroup) offerGroup->SetActive(true);
    }
}

// Reached from Start when a licence is already held and from BuyLicence after a purchase, so it
// must work from either the Hidden or the Offer state.
void BoatParkingUI::ShowOwned() {
    if (animator) animator->SetTrigger("isLicenceBuy");
    if (offerGroup) offerGroup->SetActive(false);
    if (ownedGroup) ownedGroup->SetActive(true);
    if (useBoatButton) useBoatButton->interactable = true;
}

void BoatParkingUI::Update() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    bool aboard = hub && hub->BoardObject;
    if (useIcon) useIcon->sprite = useButtonSprites[aboard ? 1 : 0];
    // The hint label uses this key plus _HINT, so BOAT_LEAVE pairs with BOAT_LEAVE_HINT. Both keys
    // are compared first, so SetKey is called only on a change and not on every frame.
    const char* key = aboard ? "BOAT_LEAVE" : "BOAT_BOARD";
    if (useBoatButton)
        if (auto* loc = useBoatButton->gameObject->GetComponentInChildren<LocalizationUIText>())
            if (loc->key != key) loc->SetKey(key);
    if (useLabel)
        if (auto* loc = useLabel->gameObject->GetComponent<LocalizationUIText>())
            if (loc->key != std::string(key) + "_HINT") loc->SetKey(std::string(key) + "_HINT");
    // B boards or lands, as the button does.
    if (useBoatButton && useBoatButton->interactable && Input::GetKeyDown(KeyCode::B)) useBoat();
}

void BoatParkingUI::useBoat() {
    // UseBoat ends by closing the panel this component sits on, so nothing here should touch
    // members after it.
    if (boatParking) boatParking->UseBoat();
    else Close();
}

void BoatParkingUI::BuyLicence(int id) {
    // After a refusal the offer stays up and can be pressed again.
    if (!boatParking || !boatParking->BuyLicence(id)) return;
    ShowOwned();
}

void BoatParkingUI::Close() {
    // Destroying the card directly would leave dismissed_ unset, and the stage would open a new
    // panel on its next step.
    if (boatParking) boatParking->PanelClosed();
    else gameObject->world().Destroy(gameObject);
}

}  // namespace lakeside
