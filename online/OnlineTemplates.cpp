/*
 * Ties the names of the online screens to the functions that build them, and makes the Back button
 * for menu panels. The builders are passed as function pointers, so registering constructs no
 * screen.
 */
#include "online/OnlineTemplates.h"

#include "core/OnlineScreens.h"
#include "gameui/UiKit.h"
#include "online/DailyRecordsMessage.h"
#include "online/DailyRecordsUI.h"
#include "online/PrivateTournamentInScene.h"
#include "online/PrivateTournamentsUI.h"
#include "online/RankingsUI.h"
#include "online/TournamentInScene.h"
#include "online/TournamentUI.h"
#include "platform/engine/Template.h"

namespace lakeside {

void RegisterOnlineTemplates() {
    Template::Register(Template("Panel/Tournaments", &TournamentUI::Build));
    Template::Register(Template("Panel/Rankings", &RankingsUI::Build));
    Template::Register(Template("Panel/DailyRecords", &DailyRecordsUI::Build));
    // Where a class has kTemplate, the name is taken from there so that it is written in one
    // place.
    Template::Register(Template(DailyRecordsMessage::kTemplate, &DailyRecordsMessage::Build));
    Template::Register(Template(TournamentInScene::kTemplate, &TournamentInScene::Build));
    Template::Register(Template("Panel/PrivateTournaments", &PrivateTournamentsUI::Build));
    Template::Register(Template(PrivateTournamentInScene::kTemplate, &PrivateTournamentInScene::Build));
}

void AddBackButton(Transform* panel) {
    UiKit::MakeButton(
        panel, "BackButton", "BACK", {24, 20}, {220, 64},
        [] {
            // Looked up at the press, so the callback may be set after the panel is built; while
            // it is empty, a press does nothing.
            if (MenuNavigation::backToMenu) MenuNavigation::backToMenu();
        },
        UiKit::ButtonStyle::Secondary, UiKit::Anchor::TopLeft);
}

}  // namespace lakeside
