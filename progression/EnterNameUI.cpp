/*
 * Lets the player type a new name, shows whether it can be applied and at what price, and writes
 * it into the player data. Each edit runs ApllyCheck, which sets the button and the price. Apply
 * then either asks the online reporter or goes straight to changeNameResult, the one place where
 * coins, count and name change. A change that goes through destroys the panel, while a refusal
 * keeps it open for another try.
 */
#include "progression/EnterNameUI.h"

#include "core/GameManager.h"
#include "core/IOnlineReporter.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
}  // namespace

// Cuts spaces from both ends and keeps those inside, so "  Ann Lee " gives "Ann Lee". A field of
// nothing but spaces gives an empty string, which ApllyCheck and Apply both treat as no name.
std::string EnterNameUI::TypedName() const {
    if (!inputField) return {};
    std::string s = inputField->text();
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

void EnterNameUI::Start() {
    GameManager* gm = GameManager::Instance();
    if (existNameText) existNameText->text = "";
    // The current name appears as the hint, not as typed text, so the field starts empty and
    // TypedName does not pick the old name up. The cast passes over a placeholder that is not a
    // Text.
    if (inputField && gm)
        if (auto* hint = dynamic_cast<Text*>(inputField->placeholder.get())) hint->text = GameManager::ShownPlayerName(gm->_playerData.playerName);
    if (costpanel) costpanel->SetActive(false);
    if (applyButton) {
        applyButton->interactable = false;
        applyButton->gameObject->SetActive(false);
    }
    if (inputField) inputField->ActivateInputField();
}

// Works out the button and price afresh from the typed name, the change count and the gold. It
// also wipes the "already exists" message, since that spoke of the name before the edit.
void EnterNameUI::ApllyCheck() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !applyButton) return;
    if (existNameText) existNameText->text = "";
    // A blank name is never offered for applying.
    if (TypedName().empty()) {
        applyButton->interactable = false;
        applyButton->gameObject->SetActive(false);
        if (costpanel) costpanel->SetActive(false);
        return;
    }
    const PlayerData& pd = gm->_playerData;
    applyButton->gameObject->SetActive(true);
    // Counts 0 and 1 are free and hide the price. From 2 on the price shows, in red with the
    // button locked when there is less gold than kPriceGold.
    if (pd.nameChangeCount < kFreeChanges) {
        applyButton->interactable = true;
        if (costpanel) costpanel->SetActive(false);
        return;
    }
    if (costpanel) costpanel->SetActive(true);
    bool affordable = pd.playerGoldCoins >= kPriceGold;
    if (costText) costText->color = affordable ? kWhite : kRed;
    applyButton->interactable = affordable;
}

void EnterNameUI::Apply() {
    // The button's own state is the gate here, so ApllyCheck must have unlocked it before a name
    // can go further.
    if (!applyButton || !applyButton->interactable) return;
    std::string name = TypedName();
    if (name.empty()) return;
    IOnlineReporter* online = IOnlineReporter::Current();
    if (online && online->IsLogged()) {
        online->CheckPlayerName(name);  // the answer comes back through changeNameResult
        // Locks the button so that one name is not sent twice while the answer is pending. The
        // next ApllyCheck, from an edit or a refusal, can unlock it.
        applyButton->interactable = false;
        return;
    }
    // With no logged-in reporter there is nobody to ask, so the name goes on as if accepted with
    // result 0.
    changeNameResult(0, name);
}

void EnterNameUI::changeNameResult(int resultId, const std::string& newName) {
    GameManager* gm = GameManager::Instance();
    switch (resultId) {
        case 2: exit(); break;
        case 1:
            // ApllyCheck clears existNameText, so it has to run before the message is written or
            // the player would never see it.
            ApllyCheck();
            if (existNameText) existNameText->text = GameManager::GetText("PLAYER_NAME_ALREADY_EXIST");
            break;
        case 0: {
            if (!gm) return;
            // The && below reaches SubCoins only from a count of 2, so a free change never touches
            // the purse.
            PlayerData& pd = gm->_playerData;
            // A paid change that cannot be paid does not happen.
            if (pd.nameChangeCount > 1 && !pd.SubCoins(1, kPriceGold)) {
                // The panel stays open with the price and button worked out again from the gold
                // the player has now.
                ApllyCheck();
                return;
            }
            // Count and name change together, and only after any payment has gone through, so a
            // failed payment leaves both as they were.
            pd.nameChangeCount += 1;
            pd.playerName = newName;
            exit();
            break;
        }
        default: break;
    }
}

void EnterNameUI::exit() { world().Destroy(gameObject); }

GameObject* EnterNameUI::Build(World&, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    using A = UiKit::Anchor;
    GameObject* root = K::Backdrop(parent, "ChangeNamePanel");
    auto* ui = root->AddComponent<EnterNameUI>();
    root->AddComponent<EscapeClose>([ui] { ui->exit(); });
    GameObject* card = K::Panel(&root->transform, "Card", {820, 520}, "CHANGE_NAME");
    UiKit::Animate(card, 0.3f);
    Transform* c = &card->transform;
    K::CloseButton(c, [ui] { ui->exit(); });

    GameObject* field = K::Box(c, "NameInput", {0, 60}, {640, 84});
    auto* fieldBack = field->AddComponent<Image>();
    fieldBack->sprite = Sprite("ui/panel");
    fieldBack->color = P::CardLight;
    auto* input = field->AddComponent<InputField>();
    input->characterLimit = 20;
    Text* value = K::Label(&field->transform, "Text", "", 34, {0, 0}, {600, 76}, TextAnchor::MiddleLeft);
    Text* hint = K::Label(&field->transform, "Placeholder", "", 34, {0, 0}, {600, 76}, TextAnchor::MiddleLeft,
                          Color(1, 1, 1, 0.35f));
    input->textComponent = value;
    input->placeholder = hint;
    // Setting the text in code or by typing both matter only through this listener: it is what
    // makes the hidden apply button appear once there is a name.
    input->onValueChanged.AddListener([ui](const std::string&) { ui->ApllyCheck(); });
    ui->inputField = input;

    ui->existNameText = K::Label(c, "ExistName", "", 26, {0, -20}, {720, 60}, TextAnchor::MiddleCenter, P::Danger);

    GameObject* cost = K::Box(c, "CostPanel", {-170, 60}, {240, 72}, A::Bottom);
    K::Icon(&cost->transform, "Icon", Sprite("coin/gold"), {0, 0}, {56, 56}, A::Left)->color = P::Gold;
    // The label is made from kPriceGold, the same constant that is checked and charged, so the
    // price shown follows a change to it.
    ui->costText = K::Label(&cost->transform, "Cost", std::to_string(kPriceGold), 40, {70, 0}, {160, 64},
                            TextAnchor::MiddleLeft, kWhite, A::Left);
    ui->costText->fontStyle = Text::FontStyle::Bold;
    ui->costpanel = cost;
    ui->applyButton = K::MakeButton(c, "ApplyButton", "ACCEPT", {150, 60}, {300, 80}, [ui] { ui->Apply(); },
                                    UiKit::ButtonStyle::Primary, A::Bottom);
    return root;
}

}  // namespace lakeside
