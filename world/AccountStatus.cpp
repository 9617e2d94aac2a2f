/*
 * Keeps a menu label in step with the server login. Build creates the label and attaches the
 * component to it, and Update then asks Line for the text a few times a second.
 */
#include "world/AccountStatus.h"

#include "core/GameManager.h"
#include "gameui/UiKit.h"
#include "online/ServerManager.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace lakeside {

// A login wins over a refusal, and with no server manager the line says not signed in. Only the
// first {0} is replaced: "Hi {0}" with the name Ann gives "Hi Ann", and a translation without the
// mark is shown unchanged.
std::string AccountStatus::Line() {
    ServerManager* sm = ServerManager::Instance();
    if (sm && sm->isLogged) {
        GameManager* gm = GameManager::Instance();
        std::string text = GameManager::GetText("CLOUD_SIGNED_IN");
        std::string name = gm ? GameManager::ShownPlayerName(gm->_playerData.playerName) : std::string();
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
        return text;
    }
    if (sm && sm->LoginRefused()) return GameManager::GetText("LOGIN_REFUSED");
    return GameManager::GetText("CLOUD_NOT_SIGNED_IN");
}

void AccountStatus::Update() {
    // A few times a second is plenty for a line that changes with the connection.
    if (Time::unscaledTime() < nextCheck_ || !label) return;
    // Unscaled time keeps the checks going while game time is slowed or paused. The field starts
    // at 0, so the first update already fills the label.
    nextCheck_ = Time::unscaledTime() + 0.25f;
    std::string line = Line();
    if (label->text != line) label->text = line;
}

AccountStatus* AccountStatus::Build(Transform* parent) {
    using K = UiKit;
    Text* t = K::Label(parent, "AccountStatus", "", 22, {24, 18}, {760, 36}, TextAnchor::MiddleLeft, K::Palette::TextDim,
                       K::Anchor::BottomLeft);
    auto* status = t->gameObject->AddComponent<AccountStatus>();
    // Update does nothing until the label is set; the text is empty up to then.
    status->label = t;
    return status;
}

}  // namespace lakeside
