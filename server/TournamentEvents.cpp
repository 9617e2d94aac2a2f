/*
 * Connects the tournament events of a game to TournamentRunner: a handler reads the payload,
 * settles who is acting, calls the runner and sends back the answer. Requests that change
 * something go through ActingPlayer first, while the reading ones use the peer's own id or none.
 */
#include "server/TournamentEvents.h"

#include <charconv>

#include "online/protocol/ProtocolEvents.h"
#include "platform/json/JsonCodec.h"
#include "platform/net/SocketIo.h"
#include "server/EventRouter.h"
#include "server/Payloads.h"
#include "server/TournamentRunner.h"

namespace lakeside::server {

namespace ev = ProtocolEvents;
using namespace protocol;

namespace {
using P = Payloads;
}  // namespace

void TournamentEvents::Register(EventRouter& router, TournamentRunner& tournaments) {
    // The handlers capture these pointers, so the router and the runner must outlive the
    // registrations.
    EventRouter* r = &router;
    TournamentRunner* t = &tournaments;

    router.On(ev::GET_CURRENT_TOURNAMENT, [t](Peer& peer, const RoutedEvent&) {
        peer.Send(P::Frame(ev::USER_GET_CURRENT_TOURNAMENT, t->Current(peer.playerId())));
    });

    router.On(ev::GET_TOURNAMENT_DATA_BY_ID, [t](Peer& peer, const RoutedEvent& e) {
        auto q = P::Read<GetTournamentData>(e);
        peer.Send(P::Frame(ev::USER_GET_TOURNAMENT_DATA_BY_ID, t->Status(q.tournamentID, peer.playerId())));
    });

    router.On(ev::JOIN_TOURNAMENT, [r, t](Peer& peer, const RoutedEvent& e) {
        auto j = P::Read<JoinTournamentData>(e);
        auto* id = r->ActingPlayer(peer, e.name, j.playerID);
        // Without an acting player the request ends here, and this handler sends no answer.
        if (!id) return;
        auto answer = t->Join(*id, j);
        if (answer.JOINED != "YES")
            r->log().info("{}: player '{}' not joined to tournament {}: {}", peer.address(), *id, j.tournamentID, answer.REASON);
        peer.Send(P::Frame(ev::USER_JOIN_TOURNAMENT, answer));
    });

    router.On(ev::LEAVE_TOURNAMENT, [r, t](Peer& peer, const RoutedEvent& e) {
        auto l = P::Read<LeaveTournamentData>(e);
        // Leaving sends no frame back; a seat given back shows in the log and in later status
        // answers.
        if (auto* id = r->ActingPlayer(peer, e.name, l.playerID))
            if (t->Leave(*id, l.tournamentID))
                r->log().info("{}: player '{}' gave back the seat in tournament {}", peer.address(), *id, l.tournamentID);
    });

    router.On(ev::GET_TOURNAMENT_PARTICIPANTS, [t](Peer& peer, const RoutedEvent& e) {
        int id = P::ReadId(e);
        // The list is already JSON text, so the Socket.IO event is put together by hand as
        // 42[name,list] instead of being encoded through Frame.
        std::string frame = "42[";
        AppendJsonString(frame, ev::USER_GET_TOURNAMENT_PARTICIPANTS);
        frame += ',';
        // An id of 0 or below gets an empty list without asking the runner.
        frame += id > 0 ? t->ParticipantsJson(id) : std::string("[]");
        frame += ']';
        peer.Send(std::move(frame));
    });

    router.On(ev::SEND_TOURNAMENT_FISH, [r, t](Peer& peer, const RoutedEvent& e) {
        auto f = P::Read<TournamentFishData>(e);
        auto* id = r->ActingPlayer(peer, e.name, f.playerID);
        if (!id) return;
        // Must start empty, because Catch reports success by finding it still empty.
        std::string refusal;
        if (!t->Catch(*id, f, refusal))
            r->log().warn("{}: dropped {} of '{}': {}", peer.address(), e.name, *id, refusal);
    });
}

}  // namespace lakeside::server
