/*
 * Connects the private-tournament events of a peer to PrivateRooms and sends back its answers. A
 * handler that acts for a player reads the payload, asks the router which player the peer may act
 * as, and works with the id it returns. For create, cancel and join, an empty REASON means the
 * change was made and decides which frame goes out. A created room and either outcome of a cancel
 * are followed by a fresh list, while a join sends the fresh list to the room's creator.
 */
#include "server/PrivateRoomEvents.h"

#include <charconv>

#include "online/protocol/ProtocolEvents.h"
#include "platform/json/JsonCodec.h"
#include "platform/net/SocketIo.h"
#include "server/EventRouter.h"
#include "server/Payloads.h"
#include "server/PrivateRooms.h"
#include "server/SafeText.h"

namespace lakeside::server {

namespace ev = ProtocolEvents;
using namespace protocol;

namespace {
using P = Payloads;


// Built anew for each answer, so a list sent after a change already shows that change.
std::string ListFrame(PrivateRooms& rooms, const std::string& playerId) {
    return P::Frame(ev::USER_GET_PRIVATE_TOURNAMENTS, rooms.List(playerId));
}

// The stored name wins over the one in the payload; the fallback serves an unknown player or one
// stored without a name.
std::string NameOf(GameState& state, const std::string& id, const std::string& fallback) {
    auto p = state.Player(id);
    return p && !p->name.empty() ? p->name : fallback;
}
}  // namespace

// The handlers keep plain pointers to both arguments, so the router and the rooms must outlive
// every event that is routed.
void PrivateRoomEvents::Register(EventRouter& router, PrivateRooms& rooms) {
    EventRouter* r = &router;
    PrivateRooms* rm = &rooms;

    router.On(ev::GET_PRIVATE_TOURNAMENTS, [r, rm](Peer& peer, const RoutedEvent& e) {
        auto* id = r->ActingPlayer(peer, e.name, e.FirstArgText());
        // Without an acting player the event ends here, before the rooms are touched.
        if (!id) return;
        // Taking a refund also clears it, so each one taken here has to be sent; the list follows
        // and no longer holds those rooms.
        for (auto& refund : rm->TakeRefunds(*id))
            peer.Send(P::Frame(ev::USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE, refund));
        peer.Send(ListFrame(*rm, *id));
    });

    router.On(ev::CREATE_PRIVATE_TOURNAMENT, [r, rm](Peer& peer, const RoutedEvent& e) {
        auto c = P::Read<CreatePrivateTournamentData>(e);
        auto* id = r->ActingPlayer(peer, e.name, c.playerID);
        if (!id) return;
        auto s = rm->CreateRoom(*id, NameOf(r->state(), *id, c.playerName), c);
        // A refusal leaves under the READY event with its reason, and no list follows.
        if (!s.REASON.empty()) {
            r->log().info("{}: private tournament of '{}' not created: {}", peer.address(), SafeText::Escape(*id), s.REASON);
            return peer.Send(P::Frame(ev::USER_PRIVATE_TOURNAMENTS_STATUS_READY, s));
        }
        peer.Send(P::Frame(ev::USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE, s));
        peer.Send(ListFrame(*rm, *id));
    });

    router.On(ev::DELETE_PRIVATE_TOURNAMENTS, [r, rm](Peer& peer, const RoutedEvent& e) {
        // The room number is all that is read from this payload, so there is no claimed player id
        // to pass.
        auto* id = r->ActingPlayer(peer, e.name, {});
        if (!id) return;
        int room = P::ReadId(e);
        auto s = rm->Cancel(*id, room);
        if (!s.REASON.empty()) {
            // Already joined, or not this player's: the list tells the game where it stands.
            r->Warn(peer, "{}: cancel of private tournament {} by '{}' refused: {}", peer.address(), room,
                    SafeText::Escape(*id), s.REASON);
            return peer.Send(ListFrame(*rm, *id));
        }
        peer.Send(P::Frame(ev::USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE, s));
        peer.Send(ListFrame(*rm, *id));
    });

    router.On(ev::JOIN_PRIVATE_TOURNAMENT, [r, rm](Peer& peer, const RoutedEvent& e) {
        auto j = P::Read<JoinPrivateTournamentData>(e);
        auto* id = r->ActingPlayer(peer, e.name, j.playerID);
        if (!id) return;
        auto s = rm->Join(*id, NameOf(r->state(), *id, j.playerName), j);
        if (!s.REASON.empty()) {
            r->log().info("{}: '{}' not joined to private tournament {}: {}", peer.address(), SafeText::Escape(*id),
                          j.tournamentID, s.REASON);
            return peer.Send(P::Frame(ev::USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_FAILED, s));
        }
        peer.Send(P::Frame(ev::USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_SUCCESS, s));
        // The creator learns at once that the match is on.
        if (auto room = rm->Room(s.tournamentID))
            r->delivery().SendToPlayer(room->creatorId, ListFrame(*rm, room->creatorId));
    });

    // The answer depends on the room number alone, so no acting player is looked up.
    router.On(ev::GET_PRIVATE_TOURNAMENT_PARTICIPANTS, [rm](Peer& peer, const RoutedEvent& e) {
        peer.Send(P::Frame(ev::USER_GET_PRIVATE_TOURNAMENT_DATA_BY_ID, rm->Participants(P::ReadId(e))));
    });

    router.On(ev::SEND_PRIVATE_TOURNAMENT_FISH, [r, rm](Peer& peer, const RoutedEvent& e) {
        auto f = P::Read<PrivateTournamentFishData>(e);
        auto* id = r->ActingPlayer(peer, e.name, f.playerID);
        if (!id) return;
        // Neither outcome sends the catcher a frame from here; a counted fish is shown to the
        // other side by Catch itself.
        std::string refusal;
        if (!rm->Catch(*id, f, refusal))
            r->Warn(peer, "{}: dropped {} of '{}': {}", peer.address(), e.name, SafeText::Escape(*id), refusal);
    });
}

}  // namespace lakeside::server
