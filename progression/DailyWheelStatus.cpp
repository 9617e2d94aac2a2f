/*
 * Turns the player's last spin time and the current Unix time into one line of text and writes it
 * into a label. Build attaches the component to that label. FixedUpdate then works out a state and
 * the seconds left, and calls Line for new text only when one that matters has changed.
 */
#include "progression/DailyWheelStatus.h"

#include <algorithm>
#include <cstdio>

#include "core/GameManager.h"
#include "core/IOnlineReporter.h"
#include "gameui/UiKit.h"
#include "platform/ui/Text.h"
#include "progression/SpinnerRules.h"

namespace lakeside {

std::string DailyWheelStatus::Line(bool online, bool logged, int64_t secondsToSpin) {
    if (!online) return GameManager::GetText("PRIZE_WHEEL_OFFLINE");
    if (!logged) return GameManager::GetText("PRIZE_WHEEL_WAITING");
    // An overdue spin gives a negative count, which stays at 00:00:00. Hours are not wrapped into
    // days: 3725 seconds read 01:02:05, and 86401 read 24:00:01.
    int64_t s = std::max<int64_t>(0, secondsToSpin);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    std::string line = GameManager::GetText("PRIZE_WHEEL_NEXT");
    if (auto p = line.find("{0}"); p != std::string::npos) line.replace(p, 3, clock);
    return line;
}

void DailyWheelStatus::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!text || !gm) return;
    IOnlineReporter* online = IOnlineReporter::Current();
    const PlayerData& pd = gm->_playerData;
    // Due once a whole day has passed: one second after spinner + 86400.
    int64_t left = static_cast<int64_t>(pd.spinner) + SpinnerRules::kSecondsPerDay + 1 - pd.currentTimeUnix;
    bool logged = online && online->IsLogged() && pd.currentTimeUnix > 0;
    int state = !online ? 0 : logged ? 2 : 1;
    // The seconds matter only in state 2, so the offline and waiting lines are not rebuilt as time
    // passes. OnEnable sets shownState_ to -1, which matches no state and so forces a rewrite.
    if (state == shownState_ && (state != 2 || left == shownLeft_)) return;
    shownState_ = state;
    shownLeft_ = left;
    text->text = Line(online != nullptr, logged, left);
}

void DailyWheelStatus::Build(Transform* parent) {
    Text* t = UiKit::Label(parent, "DailyWheelStatus", "", 22, {24, 18}, {1000, 36}, TextAnchor::MiddleRight,
                           UiKit::Palette::TextDim, UiKit::Anchor::BottomRight);
    t->gameObject->AddComponent<DailyWheelStatus>()->text = t;
}

}  // namespace lakeside
