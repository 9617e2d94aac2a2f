/*
 * Takes events from player connections, finds the handler by name and turns each payload into
 * calls on the game state. The constructor registers the handlers in four groups, and Dispatch
 * counts an event, runs its handler and turns exceptions into log lines. Handlers for one player's
 * data go through ActingPlayer, or through a similar check for cloud slots, before they touch the
 * state. Answers go back through the peer, except the notice to a beaten record holder, which goes
 * through the delivery object because that player is on another connection.
 */
#include "server/EventRouter.h"

#include <cmath>

#include "online/protocol/ProtocolEvents.h"
#include "platform/json/JsonCodec.h"
#include "platform/json/JsonReader.h"
#include "platform/net/WireError.h"
#include "server/FlatRecordReader.h"
#include "server/Payloads.h"
#include "server/RedisClient.h"
#include "server/SafeText.h"
#include "server/StoredValueRules.h"

namespace lakeside::server {

namespace ev = ProtocolEvents;
using namespace protocol;

namespace {
template <class... A>
std::string Frame(const char* event, const A&... value) {
    return Payloads::Frame(event, value...);
}
template <class T>
T ReadPayload(const RoutedEvent& e) {
    return Payloads::Read<T>(e);
}

// Peer text as it may appear in a log line.
std::string Shown(std::string_view text) { return SafeText::Escape(text); }
// Cutting at the last colon drops the port and leaves the colons inside an IPv6 host alone.
std::string HostOf(const std::string& address) { return address.substr(0, address.rfind(':')); }

constexpr int kMaxRankingPage = 100;
}  // namespace

EventRouter::EventRouter(GameState& state, Delivery& delivery, std::shared_ptr<spdlog::logger> log, CloudLimits cloud,
                         ServerMetrics* metrics)
    : state_(state), delivery_(delivery), log_(std::move(log)), cloud_(cloud), metrics_(metrics) {
    // Registration needs metrics_ to be set already, because On fetches a counter for each event.
    // The handlers capture this, so they are valid only while the router stays at its address.
    RegisterAccountHandlers();
    RegisterCloudHandlers();
    RegisterRecordHandlers();
    RegisterRankingHandlers();
}

void EventRouter::On(const std::string& event, Handler handler) {
    // Registering a name again replaces its handler. The counter is looked up here once, so
    // Dispatch need not search for it by name on each event.
    Route& route = handlers_[event];
    route.handler = std::move(handler);
    if (metrics_) route.counter = metrics_->EventCounter(event);
}

void EventRouter::Dispatch(Peer& peer, const SocketIoEvent& event) {
    // Only the first argument is passed on, as a view into the event, so it must not be kept after
    // the call. An event without arguments gives an empty view.
    Dispatch(peer, RoutedEvent{event.name, event.args.empty() ? std::string_view() : std::string_view(event.args[0])});
}

void EventRouter::Dispatch(Peer& peer, const RoutedEvent& event) {
    auto it = handlers_.find(event.name);
    if (it == handlers_.end()) {
        // Unknown names share one counter, so names made up by a peer cannot add new ones.
        if (metrics_) metrics_->CountEvent(ServerMetrics::kUnknownEvent);
        log_->debug("{}: no handler for event {}", peer.address(), Shown(event.name));
        return;
    }
    if (metrics_) metrics_->CountEvent(it->second.counter);
    // Exceptions end here, so one bad event does not stop the caller. The specific types must stay
    // ahead of std::exception, which would otherwise catch those derived from it.
    try {
        it->second.handler(peer, event);
    } catch (const JsonError& e) {
        Warn(peer, "{}: dropped {}: malformed payload ({})", peer.address(), event.name, Shown(e.what()));
    } catch (const WireError& e) {
        Warn(peer, "{}: dropped {}: {}", peer.address(), event.name, Shown(e.what()));
    } catch (const RedisError& e) {
        // Redis away fails every connection's events at once: one line a second says so.
        if (int missed = redisErrors_.Take())
            log_->error("{}: {} failed: {}{}", peer.address(), event.name, e.what(),
                        missed > 1 ? " (" + std::to_string(missed - 1) + " more failures not logged)" : std::string());
    } catch (const std::exception& e) {
        log_->error("{}: {} failed: {}", peer.address(), event.name, Shown(e.what()));
    }
}

// Decides which player an event acts for: the one the connection is logged in as, not the one the
// payload names. An empty claimedId means that no player is named, and passes. On null the refusal
// is already logged, so handlers just return and the sender gets no answer.
const std::string* EventRouter::ActingPlayer(Peer& peer, std::string_view event, const std::string& claimedId) {
    const std::string& self = peer.playerId();
    if (self.empty()) {
        Warn(peer, "{}: dropped {}: not logged in", peer.address(), event);
        return nullptr;
    }
    if (!claimedId.empty() && claimedId != self) {
        Warn(peer, "{}: rejected {}: it names player '{}' but the connection is logged in as '{}'", peer.address(),
             event, Shown(claimedId), Shown(self));
        return nullptr;
    }
    // Whatever a banned player's connection still sends is not applied.
    if (state_.IsBanned(self)) {
        Warn(peer, "{}: dropped {}: player '{}' is banned", peer.address(), event, Shown(self));
        return nullptr;
    }
    return &self;
}

void EventRouter::RegisterAccountHandlers() {
    On(ev::USER_LOGING, [this](Peer& peer, const RoutedEvent& e) {
        auto login = ReadPayload<PlayerLoginData>(e);
        // Logging in again under the same id is allowed, but a connection cannot switch to another
        // player.
        if (!peer.playerId().empty() && peer.playerId() != login.playerID) {
            Warn(peer, "{}: rejected {}: the connection is already logged in as '{}'", peer.address(), e.name,
                 Shown(peer.playerId()));
            return;
        }
        auto r = state_.Login(login, HostOf(peer.address()));
        switch (r.outcome) {
            // An unusable id gets no answer, while a ban or a refused login is told to the client.
            // In all three cases the peer stays unbound by this attempt.
            case GameState::LoginOutcome::Invalid:
                Warn(peer, "{}: rejected {}: unusable player id '{}'", peer.address(), e.name, Shown(login.playerID));
                return;
            case GameState::LoginOutcome::Banned:
                // TakeWarning decides whether this peer may cause another log line; the metric and
                // the answer do not depend on it.
                if (peer.TakeWarning())
                    log_->info("{}: banned player '{}' tried to log in", peer.address(), Shown(login.playerID));
                if (metrics_) metrics_->Refused(ServerMetrics::Refusal::BannedLogin);
                peer.Send(Frame(ev::USER_BANED));
                return;
            case GameState::LoginOutcome::Refused:
                Warn(peer, "{}: refused the login of player '{}': {}", peer.address(), Shown(login.playerID), r.refusal);
                if (metrics_) metrics_->Refused(ServerMetrics::Refusal::LoginRefused);
                peer.Send(Frame(ev::USER_LOGIN_REFUSED, LoginRefusedData{login.playerID, r.refusal}));
                return;
            case GameState::LoginOutcome::Ok: break;
        }
        // The peer is bound only after the state has accepted the login, because ActingPlayer
        // takes this id as proof of who is acting.
        peer.BindPlayer(login.playerID);
        log_->debug("{}: player '{}' logged in", peer.address(), Shown(login.playerID));
        if (r.knownAccountHadNoSecret)
            log_->info("{}: player '{}' had no login secret yet; issued one", peer.address(), Shown(login.playerID));
        // A newly issued secret goes out ahead of the login confirmation, and the stored data, if
        // there is any, comes last.
        if (!r.newSecret.empty()) peer.Send(Frame(ev::USER_LOGIN_SECRET, LoginSecretData{login.playerID, r.newSecret}));
        peer.Send(Frame(ev::USER_LOGIN));
        if (r.data) peer.Send(Frame(ev::ON_LOGIN_DATA, *r.data));
    });

    On(ev::UPDATE_PLAYER_DATA, [this](Peer& peer, const RoutedEvent& e) {
        auto s = ReadPayload<PlayerDataStorage>(e);
        auto* id = ActingPlayer(peer, e.name, s.playerId);
        if (!id) return;
        auto refused = state_.UpdateSnapshot(*id, s);
        // An empty list means that nothing was refused. Otherwise the entries are joined into one
        // warning, and the client is not told.
        if (refused.empty()) return;
        std::string list;
        for (auto& r : refused) list += (list.empty() ? "" : ", ") + r;
        Warn(peer, "{}: refused in {} of '{}': {}", peer.address(), e.name, Shown(*id), SafeText::Escape(list, 400));
    });

    On(ev::GET_UNIX_TIME, [this](Peer& peer, const RoutedEvent& e) {
        // No login is needed. The decimal digits are already valid JSON, so they go into the frame
        // directly.
        peer.Send(SocketIo::EventFrameJson(ev::GET_UNIX_TIME, std::to_string(state_.Now())));
    });

    On(ev::CHECK_PLAYER_NAME, [this](Peer& peer, const RoutedEvent& e) {
        auto c = ReadPayload<CheckPlayerNameData>(e);
        auto* id = ActingPlayer(peer, e.name, c.playerID);
        if (!id) return;
        // The name is cleaned before it is claimed, and the cleaned form is sent back, so the
        // client sees the name that was really tested. The result is 1 for a taken name and 0 for
        // one now claimed.
        std::string name = GameState::CleanName(c.playerName);
        bool taken = !state_.ClaimName(*id, name);
        peer.Send(Frame(ev::USER_CHECK_PLAYER_NAME, CheckNameResultData{taken ? 1 : 0, name}));
    });
}

void EventRouter::RegisterCloudHandlers() {
    // Every request is answered, a refusal with result 1 and the reason.
    auto refuse = [](std::string name, std::string reason) {
        CloudGameResult r;
        r.result = 1;
        r.name = std::move(name);
        r.reason = std::move(reason);
        return r;
    };
    // The connection's account when it may use its slots, else the reason it may not.
    auto owner = [this](Peer& peer, std::string_view event, std::string& reason) -> const std::string* {
        // This makes the same login and ban checks as ActingPlayer, but hands back the reason so
        // that the refusal can be sent to the client.
        const std::string& self = peer.playerId();
        if (self.empty()) reason = "not logged in";
        else if (state_.IsBanned(self)) reason = "banned";
        else return &self;
        Warn(peer, "{}: refused {}: {}", peer.address(), event, reason);
        return nullptr;
    };

    // The helpers are captured by value because they are locals of this function, while the
    // handler lives on in the router.
    On(ev::SAVE_CLOUD_GAME, [this, refuse, owner](Peer& peer, const RoutedEvent& e) {
        auto save = ReadPayload<CloudGameSave>(e);
        std::string reason;
        const std::string* id = owner(peer, e.name, reason);
        if (id) {
            if (auto refusal = CloudSlotRules::RefuseSave(save, cloud_)) {
                reason = *refusal;
                Warn(peer, "{}: refused {} of '{}' for '{}': {} ({} bytes)", peer.address(), e.name, Shown(save.name),
                     Shown(*id), reason, save.data.size());
                // Clearing id sends a refused save down the same path as a missing login, with
                // reason already filled in.
                id = nullptr;
            }
        }
        if (!id) return peer.Send(Frame(ev::USER_SAVE_CLOUD_GAME, refuse(save.name, reason)));
        CloudGameResult r;
        // Storage errors are caught here rather than in Dispatch, which would only log them and
        // leave the client waiting. The details go to the log and the client gets a short reason.
        try {
            r = state_.SaveCloudSlot(*id, save);
        } catch (const std::exception& ex) {
            log_->error("{}: {} of '{}' for '{}' failed: {}", peer.address(), e.name, Shown(save.name), Shown(*id), ex.what());
            return peer.Send(Frame(ev::USER_SAVE_CLOUD_GAME, refuse(save.name, "not stored")));
        }
        peer.Send(Frame(ev::USER_SAVE_CLOUD_GAME, r));
    });

    // Builds the handler for loading or for deleting, which differ only in the answer's event name
    // and the state call. The answer pointer is kept as it is, so it must point to a string that
    // outlives the router, such as an event name constant.
    auto readOrDelete = [this, refuse, owner](const char* answer, bool erase) {
        return [this, refuse, owner, answer, erase](Peer& peer, const RoutedEvent& e) {
            auto q = ReadPayload<CloudGameRequest>(e);
            std::string reason;
            const std::string* id = owner(peer, e.name, reason);
            // The name is checked after the owner, so a banned player is told about the ban even
            // when the slot name is bad too.
            if (id && !CloudSlotRules::ValidName(q.name)) {
                reason = "bad slot name";
                id = nullptr;
            }
            if (!id) return peer.Send(Frame(answer, refuse(q.name, reason)));
            CloudGameResult r;
            try {
                r = erase ? state_.DeleteCloudSlot(*id, q.name) : state_.LoadCloudSlot(*id, q.name);
            } catch (const std::exception& ex) {
                log_->error("{}: {} of '{}' for '{}' failed: {}", peer.address(), e.name, Shown(q.name), Shown(*id), ex.what());
                return peer.Send(Frame(answer, refuse(q.name, "not stored")));
            }
            peer.Send(Frame(answer, r));
        };
    };
    On(ev::LOAD_CLOUD_GAME, readOrDelete(ev::USER_LOAD_CLOUD_GAME, false));
    On(ev::DELETE_CLOUD_GAME, readOrDelete(ev::USER_DELETE_CLOUD_GAME, true));
}

void EventRouter::RegisterRecordHandlers() {
    On(ev::GET_RECORDS_MESSAGE, [this](Peer& peer, const RoutedEvent& e) {
        // The payload here is just the player's id as text, not a record.
        auto* id = ActingPlayer(peer, e.name, e.FirstArgText());
        if (!id) return;
        peer.Send(Frame(ev::USER_DOWNLOAD_RECORDS_MESSAGES, state_.RecordMessages(*id)));
    });

    // The record list and the round times are the same for everyone, so these two requests need no
    // login.
    On(ev::GET_RECORDS, [this](Peer& peer, const RoutedEvent&) {
        peer.Send(Frame(ev::USER_DOWNLOAD_RECORDS, state_.Records()));
    });

    On(ev::GET_RECORDS_TIMES, [this](Peer& peer, const RoutedEvent&) {
        peer.Send(Frame(ev::USER_DOWNLOAD_RECORDS_TIMES, state_.RecordsTimes()));
    });

    On(ev::CLEAR_RECORDS_MESSAGE, [this](Peer& peer, const RoutedEvent& e) {
        // No id is passed to compare, so the messages cleared are those of the logged-in player.
        if (auto* id = ActingPlayer(peer, e.name, {})) state_.ClearRecordMessages(*id);
    });

    On(ev::CHECK_FISH_FOR_RECORD, [this](Peer& peer, const RoutedEvent& e) {
        auto fish = ReadPayload<SendFishData>(e);
        auto* id = ActingPlayer(peer, e.name, fish.playerID);
        if (!id) return;
        // The catch is checked before it reaches the record book, since an accepted one can take a
        // record away from another player.
        if (auto why = StoredValueRules::RefuseRecordFish(fish, state_.catalog())) {
            Warn(peer, "{}: refused {}: fish {} of {} kg, bait {}, map {}: {}", peer.address(), e.name, fish.fishID,
                 fish.weight, fish.baitID, fish.mapID, *why);
            return;
        }
        auto r = state_.CheckRecord(*id, fish);
        // A fish that takes no record gets no answer.
        if (!r.isRecord) return;
        peer.Send(Frame(ev::USER_SET_RECORD, r.toSender));
        // beatenPlayer is empty when the species had no record or the sender held it, so nobody is
        // told of beating themselves.
        if (!r.beatenPlayer.empty()) delivery_.SendToPlayer(r.beatenPlayer, Frame(ev::USER_BEATEN_RECORD, r.toBeaten));
    });
}

void EventRouter::RegisterRankingHandlers() {
    On(ev::GET_RANKINGS, [this](Peer& peer, const RoutedEvent& e) {
        auto q = ReadPayload<GetRankingData>(e);
        // A page holds at most 100 entries: a request for 500 gets 100, and one for 20 stays at
        // 20.
        int limit = std::min(q.itemsLimit, kMaxRankingPage);
        // The frame is put together by hand so that the state can append the page straight into
        // it. "42" marks a Socket.IO event message, and the whole reads 42["event",page], so the
        // appended page must be exactly one JSON value.
        std::string frame = "42[";
        AppendJsonString(frame, ev::USER_GET_RANKINGS);
        frame += ',';
        state_.AppendRankingPageJson(q.offset, limit, frame);
        frame += ']';
        peer.Send(std::move(frame));
    });

    On(ev::GET_MY_RANKING, [this](Peer& peer, const RoutedEvent& e) {
        auto* id = ActingPlayer(peer, e.name, e.FirstArgText());
        if (!id) return;
        peer.Send(Frame(ev::USER_GET_MY_RANKING, state_.MyRanking(*id)));
    });

    On(ev::SET_FISH_RANKING, [this](Peer& peer, const RoutedEvent& e) {
        auto f = ReadPayload<SendRankingFishData>(e);
        auto* id = ActingPlayer(peer, e.name, f.playerID);
        if (!id) return;
        // The weight is judged against the catalog before it is added. Neither a refusal nor a
        // success is answered; the client sees its standing by asking for its ranking.
        if (auto why = StoredValueRules::RefuseFishWeight(f.fishWeight, state_.catalog())) {
            Warn(peer, "{}: refused {}: weight {}: {}", peer.address(), e.name, f.fishWeight, *why);
            return;
        }
        state_.AddFish(*id, f.fishWeight);
    });

    On(ev::SET_POINTS_RANKING, [this](Peer& peer, const RoutedEvent& e) {
        auto p = ReadPayload<SendRankingPointsData>(e);
        auto* id = ActingPlayer(peer, e.name, p.playerID);
        if (!id) return;
        // The points are checked without the catalog, on their number alone; isAward plays no part
        // in the check and is passed on to the state.
        if (auto why = StoredValueRules::RefusePoints(p.points)) {
            Warn(peer, "{}: refused {}: {} points: {}", peer.address(), e.name, p.points, *why);
            return;
        }
        state_.AddPoints(*id, p.points, p.isAward);
    });
}

}  // namespace lakeside::server
