/*
 * Shows the reward for a player's daily records and guards it against being paid twice. Start
 * drops the records already noted as paid and works out the prizes from the rest. Collecting notes
 * the records in PlayerPrefs, pays points and coins, and asks the server to clear its list. If
 * that request gets lost, the saved keys filter the same records out the next time and the request
 * is repeated.
 */
#include "online/DailyRecordsMessage.h"

#include <cstdio>
#include <sstream>

#include "core/GameManager.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "online/ServerManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {
// Limits the saved text. New keys are appended, so the oldest are the ones dropped.
constexpr size_t kPaidKept = 200;

// Identifies a record by player, fish and weight: player "a12", fish 7 and weight 1.25 give
// "a12:7:1.250". The format must stay stable, or keys saved earlier stop matching. A key must not
// contain ';', which separates the keys in the saved text.
std::string KeyOf(const PlayerData::CDailyRecordsMessage& m) {
    char buf[64];
    std::snprintf(buf, sizeof buf, ":%d:%.3f", m.fishID, static_cast<double>(m.weight));
    return m.playerID + buf;
}

std::vector<std::string> Paid() {
    std::vector<std::string> keys;
    std::stringstream in(PlayerPrefs::GetString(DailyRecordsMessage::kPaidKey));
    for (std::string k; std::getline(in, k, ';');)
        if (!k.empty()) keys.push_back(k);
    return keys;
}
}  // namespace

// Removes the paid records from the player's own list, not from a copy, and tells whether some are
// left to pay. False can also mean that there is no manager, which Start rules out beforehand.
bool DailyRecordsMessage::DropPaidMessages() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    auto paid = Paid();
    auto& list = gm->_playerData.DailyRecordsMessages;
    std::erase_if(list, [&](const auto& m) { return std::find(paid.begin(), paid.end(), KeyOf(m)) != paid.end(); });
    return !list.empty();
}

void DailyRecordsMessage::Start() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (!DropPaidMessages()) {
        // Only records paid before: the server missed the clear, so say it again.
        if (ServerManager* sm = ServerManager::Instance()) sm->ClearRecordsMessages();
        world().Destroy(gameObject);
        return;
    }
    int n = static_cast<int>(gm->_playerData.DailyRecordsMessages.size());
    // Three records give 600 coins and 30 points. The amounts are kept in fields, so collecting
    // pays what the panel shows.
    coinsPrize = 200 * n;
    pointsPrize = 10 * n;
    if (numberOfRecords) numberOfRecords->text = "x " + std::to_string(n);
    if (pointsValue) pointsValue->text = std::to_string(pointsPrize);
    if (coinsValue) coinsValue->text = std::to_string(coinsPrize);
}

void DailyRecordsMessage::CloseAndAddrewards() {
    // One press pays; the closing animation must not let a second one in.
    if (collected) return;
    collected = true;
    GameManager* gm = GameManager::Instance();
    if (gm) {
        PlayerData& pd = gm->_playerData;
        auto paid = Paid();
        for (auto& m : pd.DailyRecordsMessages) paid.push_back(KeyOf(m));
        // With 195 saved keys and 10 new ones, the first 5 of 205 are erased.
        if (paid.size() > kPaidKept) paid.erase(paid.begin(), paid.end() - kPaidKept);
        std::string text;
        for (auto& k : paid) text += k + ";";
        // Remembered before the coins land, so a crash in between cannot pay twice.
        PlayerPrefs::SetString(kPaidKey, text);
        pd.playerPoints += pointsPrize;
        if (ServerManager* sm = ServerManager::Instance()) sm->SendRankingPoint(pointsPrize, false);
        pd.AddCoins(0, coinsPrize, true);
        pd.DailyRecordsMessages.clear();
        if (ServerManager* sm = ServerManager::Instance()) sm->ClearRecordsMessages();
    }
    if (auto* anim = GetComponent<Animator>()) anim->SetTrigger("Close");
    // The object stays for 0.35 seconds so that the Close animation can be seen before it is
    // destroyed.
    Invoke(0.35f, [this] { DestroyPanel(); });
}

void DailyRecordsMessage::DestroyPanel() { world().Destroy(gameObject); }

GameObject* DailyRecordsMessage::Build(World&, Transform* parent) {
    using K = UiKit;
    using A = UiKit::Anchor;
    using P = UiKit::Palette;
    GameObject* root = K::Backdrop(parent, kTemplate);
    auto* m = root->AddComponent<DailyRecordsMessage>();
    // Escape takes the same path as the button, so closing the panel that way also collects the
    // reward, and the collected flag covers both.
    root->AddComponent<EscapeClose>([m] { m->CloseAndAddrewards(); });
    UiKit::Animate(root, 0.3f);
    GameObject* card = K::Panel(&root->transform, "Card", {900, 560}, "DAILY_RECORDS");
    Transform* c = &card->transform;
    K::LocLabel(c, "Text", "DAILY_RECORDS_WON", 30, {0, 100}, {800, 90}, TextAnchor::MiddleCenter, false, P::TextMain, A::Top);
    // The number, coin and point labels are created empty; Start fills them once the unpaid
    // records are counted.
    m->numberOfRecords = K::Label(c, "Number", "", 48, {0, 190}, {400, 70}, TextAnchor::MiddleCenter, P::Accent, A::Top);
    m->numberOfRecords->fontStyle = Text::FontStyle::Bold;
    K::Icon(c, "CoinIcon", Sprite("coin/silver"), {-230, -50}, {64, 64})->color = P::Silver;
    m->coinsValue = K::Label(c, "Coins", "", 40, {-110, -50}, {160, 64}, TextAnchor::MiddleLeft, P::TextMain);
    K::LocLabel(c, "PointsLabel", "POINTS", 30, {80, -50}, {180, 64}, TextAnchor::MiddleRight, false, P::TextDim);
    m->pointsValue = K::Label(c, "Points", "", 40, {250, -50}, {120, 64}, TextAnchor::MiddleLeft, P::Good);
    K::MakeButton(c, "CollectButton", "COLLECT", {0, 40}, {360, 90}, [m] { m->CloseAndAddrewards(); },
                  UiKit::ButtonStyle::Primary, A::Bottom);
    return root;
}

}  // namespace lakeside
