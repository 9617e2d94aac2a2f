#pragma once
#include <string>

#include "core/OnlineScreens.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Button;
struct GamePrivateTournament;
class PrivateTournamentDetails;
class Text;

// The TournamentsPrivate panel of the menu: the list of rooms the player may join (asked for
// every 5 s while open, only those whose level range holds the player), the player's own
// match once in one, and the creation panel on the other tab.
class PrivateTournamentsUI : public Component, public PrivateTournamentScreen {
public:
    Ref<GameObject> contentView;  // the rows
    Ref<GameObject> JoinContainer;
    Ref<GameObject> CreateContainer;
    Button* selectTypeButtons[2] = {nullptr, nullptr};  // 0 the list, 1 create
    Text* emptyText = nullptr;   // shown while the list has no row
    Text* noticeText = nullptr;  // why a join was refused

    void OnEnable() override;
    void OnDisable() override;

    void PutTournaments() override;
    void RefreshContentAndClear() override;
    void JoinSuccess() override;
    void JoinRefused(const std::string& reason) override;
    void RefreshContent();
    bool CheckIsInTournamentJoined() const;
    bool CheckIsTournamentIsInContent(int id) const;
    // 0 shows the list, 1 the creation panel.
    void SelectType(int type);
    int rowCount() const;

    // The "Panel/PrivateTournaments" template.
    static GameObject* Build(World& world, Transform* parent);

private:
    void ClearRows();
    PrivateTournamentDetails* AddRow(const GamePrivateTournament& t);
    void UpdateEmpty();
};

}  // namespace lakeside
