/*
 * Runs the panel that sets up a private tournament and sends it to the server. Build lays out the
 * selectors and wires their arrows to the Select methods, which step a value and then redraw the
 * texts from the fields. The start button sends those fields and sets isCreating, which keeps the
 * button locked until CancelSuccess or CreateRefused clears it; CreateSuccess leaves it set. The
 * button depends on that flag and on the purse covering the fee, so validateTournament has to run
 * after either changes.
 */
#include "online/CreateTournament.h"

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "localisation/LanguageManager.h"
#include "online/CompetitionRules.h"
#include "online/PrivateTournamentRules.h"
#include "online/ServerManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
using Rules = PrivateTournamentRules;
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// TaskKey returns "" for an unknown id; such a key is shown as blank instead of being looked up.
// The pointer is read at once, so it must not be null.
std::string Key(const char* key) { return *key ? GameManager::GetText(key) : std::string(); }
}  // namespace

// The upper limit for the level range. The last index of the level table counts as the top, so 51
// entries give 50; without a manager, or with fewer than two entries, 50 is used as well.
int CreateTournament::TopLevel() const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->LevelsExp.size() > 1 ? static_cast<int>(gm->LevelsExp.size()) - 1 : 50;
}

void CreateTournament::Start() {
    ShowValues();
    validateTournament();
}

void CreateTournament::OnEnable() {
    // Showing the panel again restores the waiting line from the flag, so a tournament still
    // pending stays visible as such. The pointer is tested because Build adds the component before
    // it creates the texts.
    if (creatingText) creatingText->gameObject->SetActive(isCreating);
    ShowValues();
    validateTournament();
}

void CreateTournament::FixedUpdate() {
    // ShowValues stores the language id it drew with, so a change redraws the texts once. While
    // there is no GameManager it returns before storing the id, and the next step tries again.
    if (LanguageManager* lm = LanguageManager::Instance(); lm && lm->currentLanguageID != shownLanguage_) ShowValues();
}

void CreateTournament::ShowValues() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (LanguageManager* lm = LanguageManager::Instance()) shownLanguage_ = lm->currentLanguageID;
    const auto& licences = gm->_playerData.PlayerLicense;
    // The index is clamped to the present number of licences, and the map id is then taken from
    // it, so the two agree. An empty list has no valid range to clamp to; the map id then keeps
    // its last value.
    if (!licences.empty()) {
        mapSelectIndex = std::clamp(mapSelectIndex, 0, static_cast<int>(licences.size()) - 1);
        mapSelectID = licences[size_t(mapSelectIndex)].mapID;
    }
    if (mapSelectText) mapSelectText->text = LanguageManager::ToUpper(gm->LocationName(mapSelectID));
    if (entryfeeSelectText) entryfeeSelectText->text = std::to_string(entryfeeVal);
    if (durationSelectText) durationSelectText->text = std::to_string(durationVal) + " " + GameManager::GetText("MINUTES");
    if (conditionsSelectText) conditionsSelectText->text = Key(CompetitionRules::TaskKey(conditionsID));
    if (methodSelectText) methodSelectText->text = Key(Rules::MethodKey(methodID));
    if (minLevelSelectText) minLevelSelectText->text = std::to_string(minLevelVal);
    if (maxLevelSelectText) maxLevelSelectText->text = std::to_string(maxLevelVal);
    if (oponentFindSelectText) oponentFindSelectText->text = GameManager::GetText("ANY_OPPONENT");
}

void CreateTournament::validateTournament() {
    GameManager* gm = GameManager::Instance();
    // A purse equal to the fee is enough: 50 silver coins cover a fee of 50. Without a manager the
    // fee counts as not affordable, which disables the button and turns the fee red.
    bool affordable = gm && gm->_playerData.playerSilverCoins >= entryfeeVal;
    if (StartButton) StartButton->interactable = affordable && !isCreating;
    if (entryfeeSelectText) entryfeeSelectText->color = affordable ? kWhite : kRed;
}

void CreateTournament::SelectMap(int step) {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->_playerData.PlayerLicense.empty()) return;
    int n = static_cast<int>(gm->_playerData.PlayerLicense.size());
    int v = mapSelectIndex + step;
    // The choice wraps around at both ends: with three licences, one step back from 0 leads to 2
    // and one step on from 2 leads to 0.
    if (v < 0) v = n - 1;
    if (v >= n) v = 0;
    mapSelectIndex = v;
    ShowValues();
}

void CreateTournament::SelectEntryFee(int step) {
    entryfeeVal = Rules::StepFee(entryfeeVal, step);
    ShowValues();
    // The fee is the one selector value the button depends on, so the other Select methods only
    // redraw.
    validateTournament();
}

void CreateTournament::SelectDuration(int step) {
    durationVal = Rules::StepMinutes(durationVal, step);
    ShowValues();
}

void CreateTournament::SelectConditions(int step) {
    conditionsID = Rules::StepChoice(conditionsID, step);
    ShowValues();
}

void CreateTournament::SelectMethod(int step) {
    methodID = Rules::StepChoice(methodID, step);
    ShowValues();
}

void CreateTournament::SelectMinLevel(int step) {
    // The rule takes and returns both ends of the range, so they are stored as a pair; the same
    // holds for the upper end below.
    std::tie(minLevelVal, maxLevelVal) = Rules::StepMinLevel(minLevelVal, maxLevelVal, step, TopLevel());
    ShowValues();
}

void CreateTournament::SelectMaxLevel(int step) {
    std::tie(minLevelVal, maxLevelVal) = Rules::StepMaxLevel(minLevelVal, maxLevelVal, step, TopLevel());
    ShowValues();
}

void CreateTournament::StartCreateTournament() {
    GameManager* gm = GameManager::Instance();
    // The button state is only as fresh as the last validateTournament call, so the flag and the
    // purse are tested again at the moment of the press.
    if (!gm || isCreating || gm->_playerData.playerSilverCoins < entryfeeVal) return;
    ServerManager* sm = ServerManager::Instance();
    if (!sm || !sm->isLogged) {
        if (noticeText) {
            noticeText->text = GameManager::GetText("NO_CONNECTION");
            noticeText->gameObject->SetActive(true);
        }
        return;
    }
    if (noticeText) noticeText->gameObject->SetActive(false);
    // The flag is set before the request goes out. If an answer arrived during the call, setting
    // it afterwards would overwrite the answer's reset and leave the panel locked.
    isCreating = true;
    validateTournament();
    // The panel counts the duration in minutes and the request takes seconds, so 5 is sent as 300.
    sm->CreatePrivateTournaments(mapSelectID, entryfeeVal, durationVal * 60, conditionsID, methodID, minLevelVal, maxLevelVal,
                                 oponentID, weatherID, dayID);
}

// Success does not unlock the panel. The flag is set here again, so the panel also locks when the
// request was not sent from this object.
void CreateTournament::CreateSuccess() {
    // The fee went with the answer (the connection follows the server's purse).
    isCreating = true;
    if (StartButton) StartButton->interactable = false;
    if (creatingText) creatingText->gameObject->SetActive(true);
}

void CreateTournament::CancelSuccess() {
    isCreating = false;
    if (creatingText) creatingText->gameObject->SetActive(false);
    // Has to come after the flag is cleared, since the button state is worked out from it.
    validateTournament();
}

void CreateTournament::CreateRefused(const std::string& reason) {
    isCreating = false;
    if (creatingText) creatingText->gameObject->SetActive(false);
    if (noticeText) {
        // The reason becomes the end of the text key: a reason "X" looks up "PRIVATE_REFUSED_X". A
        // new reason from the server therefore needs its own entry in the language files.
        noticeText->text = GameManager::GetText("PRIVATE_REFUSED_" + reason);
        noticeText->gameObject->SetActive(true);
    }
    validateTournament();
}

CreateTournament* CreateTournament::Build(Transform* parent) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* root = K::Box(parent, "CreateTournament", {0, 0}, {1500, 620});
    auto* c = root->AddComponent<CreateTournament>();
    Transform* r = &root->transform;
    // One selector: its label, the value between two arrows.
    auto selector = [&](const std::string& name, const char* key, int column, int row, std::function<void(int)> step,
                        int size) {
        // Column 0 starts at x 30 and the other at 770; rows are 92 apart, so row 2 lies at 20 +
        // 184 = 204.
        float x = column == 0 ? 30.f : 770.f, y = 20.f + 92.f * float(row);
        K::Rect(r, name + "Back", {x, y}, {700, 80}, P::Row, Sprite("ui/panel"), A::TopLeft);
        K::LocLabel(r, name + "Label", key, 24, {x + 20, y}, {250, 80}, TextAnchor::MiddleLeft, false, P::TextDim, A::TopLeft);
        // The handler copies step and size because these parameters are gone by the time the
        // button is pressed.
        K::MakeButton(r, name + "Prev", "", {x + 290, y + 10}, {70, 60}, [step, size] { step(-size); },
                      UiKit::ButtonStyle::Secondary, A::TopLeft, "<");
        Text* value = K::Label(r, name + "Value", "", 28, {x + 370, y}, {240, 80}, TextAnchor::MiddleCenter, P::TextMain,
                               A::TopLeft);
        value->fontStyle = Text::FontStyle::Bold;
        K::MakeButton(r, name + "Next", "", {x + 620, y + 10}, {70, 60}, [step, size] { step(size); },
                      UiKit::ButtonStyle::Secondary, A::TopLeft, ">");
        return value;
    };
    // The last argument is the amount one press passes to the Select method: 50 for the fee, 5
    // minutes for the duration and 1 for the rest.
    c->mapSelectText = selector("Map", "MAP", 0, 0, [c](int s) { c->SelectMap(s); }, 1);
    c->entryfeeSelectText = selector("EntryFee", "ENTRY_FEE", 0, 1, [c](int s) { c->SelectEntryFee(s); }, 50);
    c->durationSelectText = selector("Duration", "DURATION", 0, 2, [c](int s) { c->SelectDuration(s); }, 5);
    c->conditionsSelectText = selector("Conditions", "CONDITIONS_OF_VICTORY", 0, 3, [c](int s) { c->SelectConditions(s); }, 1);
    c->methodSelectText = selector("Method", "FISHING_METHOD", 1, 0, [c](int s) { c->SelectMethod(s); }, 1);
    c->minLevelSelectText = selector("MinLevel", "MIN_LEVEL", 1, 1, [c](int s) { c->SelectMinLevel(s); }, 1);
    c->maxLevelSelectText = selector("MaxLevel", "MAX_LEVEL", 1, 2, [c](int s) { c->SelectMaxLevel(s); }, 1);
    // Fills the place of column 1, row 3, at 20 + 3 * 92 = 296. It has no arrows, so it is laid
    // out by hand instead of through selector.
    K::Rect(r, "OponentBack", {770, 296}, {700, 80}, P::Row, Sprite("ui/panel"), A::TopLeft);
    K::LocLabel(r, "OponentLabel", "OPPONENT", 24, {790, 296}, {250, 80}, TextAnchor::MiddleLeft, false, P::TextDim, A::TopLeft);
    c->oponentFindSelectText = K::Label(r, "OponentValue", "", 28, {1060, 296}, {390, 80}, TextAnchor::MiddleCenter,
                                        P::TextMain, A::TopLeft);
    K::LocLabel(r, "Hint", "PRIVATE_CREATE_HINT", 22, {0, 400}, {1440, 40}, TextAnchor::MiddleCenter, false, P::TextDim, A::Top);
    c->noticeText = K::Label(r, "Notice", "", 26, {0, 444}, {1440, 40}, TextAnchor::MiddleCenter, P::Danger, A::Top);
    c->noticeText->gameObject->SetActive(false);
    // Shares its place with the notice above. StartCreateTournament hides the notice before it
    // sends, and CreateRefused hides this line before it shows the notice.
    c->creatingText = K::LocLabel(r, "Creating", "CREATING", 26, {0, 444}, {1440, 40}, TextAnchor::MiddleCenter, false,
                                  P::Accent, A::Top);
    c->creatingText->gameObject->SetActive(false);
    c->StartButton = K::MakeButton(r, "StartButton", "CREATE_TOURNAMENT", {0, 20}, {560, 96},
                                   [c] { c->StartCreateTournament(); }, UiKit::ButtonStyle::Primary, A::Bottom);
    return c;
}

}  // namespace lakeside
