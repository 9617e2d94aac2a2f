/*
 * Sends saved-game requests to the server and hands each answer to the completion waiting for it.
 * Without a login a request fails at once; otherwise its completion joins the queue of its kind
 * and the event goes out. Answers are matched by order and not by content, so the front entry
 * takes the next one. An entry whose time ran out keeps its place, emptied, to absorb its late
 * answer. Losing the login fails whatever waits and clears the queues.
 */
#include "online/ServerGamesService.h"

#include "core/GameManager.h"
#include "online/ServerManager.h"
#include "online/protocol/ProtocolEvents.h"
#include "online/protocol/ProtocolRecords.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/json/JsonCodec.h"

namespace lakeside {

namespace ev = ProtocolEvents;

namespace {

// Removes the oldest entry and returns its completion. An empty queue or an expired entry gives an
// empty function, so callers test the result before calling it.
template <class W>
auto TakeFront(std::deque<W>& queue) {
    decltype(W::done) fn;
    if (queue.empty()) return fn;
    fn = std::move(queue.front().done);
    queue.pop_front();
    return fn;
}

// Uses unscaled time, the same clock ServerManager::Update passes to ExpireRequests, so a paused
// or slowed game does not stretch the wait.
float Deadline() { return Time::unscaledTime() + ServerGamesService::kAnswerSeconds; }

IGamesService::SavedGame Game(const protocol::CloudGameResult& r) {
    return {r.name, r.description, r.time, r.version};
}

// A malformed answer still settles its request, as a failure.
protocol::CloudGameResult ReadResult(const std::string& text) {
    try {
        return json::FromText<protocol::CloudGameResult>(text);
    } catch (const JsonError& e) {
        Log::Warn("cloud slot answer ignored: {}", e.what());
        protocol::CloudGameResult failed;
        // The answer handlers take 0 as success and other values as failure.
        failed.result = 1;
        return failed;
    }
}

}  // namespace

ServerGamesService::ServerGamesService(ServerManager& server) : server_(server) { Register(this); }
ServerGamesService::~ServerGamesService() { Unregister(this); }

bool ServerGamesService::IsSignedIn() const { return server_.isLogged; }

// Calls done at once when signed in. Otherwise it waits for SignInSettled without a time limit,
// since ExpireRequests looks at the slot queues only.
void ServerGamesService::Authenticate(SignInDone done) {
    if (IsSignedIn()) done(SignInStatus::Success);
    else signIns_.push_back(std::move(done));
}

std::string ServerGamesService::UserId() const { return server_.AccountId(); }

std::string ServerGamesService::UserDisplayName() const {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->_playerData.playerName : std::string();
}

void ServerGamesService::OpenSavedGame(const std::string& name, OpenDone done) {
    // The server's slots need no opening; only the sign-in is checked.
    SavedGame game;
    game.name = name;
    done(IsSignedIn(), game);
}

void ServerGamesService::ReadSavedGame(const SavedGame& game, ReadDone done) {
    if (!IsSignedIn()) return done(false, "");
    // A request made at 100 s is given up once the clock passes 110 s.
    reads_.push_back({std::move(done), Deadline()});
    server_.Send(ev::LOAD_CLOUD_GAME, json::ToText(protocol::CloudGameRequest{game.name}));
}

void ServerGamesService::CommitSavedGame(const SavedGame& game, const std::string& data, const std::string& description,
                                         CommitDone done) {
    if (!IsSignedIn()) return done(false, game);
    commits_.push_back({std::move(done), Deadline()});
    server_.Send(ev::SAVE_CLOUD_GAME, json::ToText(protocol::CloudGameSave{game.name, description, data}));
}

void ServerGamesService::DeleteSavedGame(const std::string& name, DeleteDone done) {
    if (!IsSignedIn()) return done(false);
    deletes_.push_back({std::move(done), Deadline()});
    server_.Send(ev::DELETE_CLOUD_GAME, json::ToText(protocol::CloudGameRequest{name}));
}

void ServerGamesService::SignInSettled(SignInStatus status) {
    std::vector<SignInDone> waiting;
    // Swapped out first, so a completion that calls Authenticate again adds to a fresh list and
    // not to the one being walked.
    waiting.swap(signIns_);
    for (auto& done : waiting) done(status);
}

void ServerGamesService::SignInLost() {
    auto reads = std::move(reads_);
    auto commits = std::move(commits_);
    auto deletes = std::move(deletes_);
    // A moved-from deque has no guaranteed content, so it is cleared explicitly. This comes before
    // the completions run, so a request made by one of them is not wiped.
    reads_.clear();
    commits_.clear();
    deletes_.clear();
    for (auto& w : reads)
        if (w.done) w.done(false, "");
    for (auto& w : commits)
        if (w.done) w.done(false, SavedGame{});
    for (auto& w : deletes)
        if (w.done) w.done(false);
}

void ServerGamesService::ExpireRequests(float now) {
    // Taken out first: a completion may send a new request into the same queue.
    auto expire = [now](auto& queue, auto fail) {
        std::vector<decltype(queue.front().done)> late;
        for (auto& w : queue)
            if (w.done && w.deadline < now) {
                late.push_back(std::move(w.done));
                // The entry stays in the queue so that its late answer does not go to the next
                // request. With requests sent at 5 s and 8 s, the first fails after 15 s but still
                // takes the first answer.
                w.done = nullptr;
            }
        for (auto& done : late) {
            Log::Warn("cloud slot: no answer from the server");
            fail(done);
        }
    };
    expire(reads_, [](ReadDone& d) { d(false, ""); });
    expire(commits_, [](CommitDone& d) { d(false, SavedGame{}); });
    expire(deletes_, [](DeleteDone& d) { d(false); });
}

void ServerGamesService::SaveAnswered(const std::string& text) {
    auto r = ReadResult(text);
    if (auto done = TakeFront(commits_)) done(r.result == 0, Game(r));
    if (r.result != 0) Log::Warn("cloud slot not written: {}", r.reason);
}

void ServerGamesService::LoadAnswered(const std::string& text) {
    auto r = ReadResult(text);
    if (r.result != 0) Log::Warn("cloud slot not read: {}", r.reason);
    // A slot that was not found still counts as a successful read, with no data; only a non-zero
    // result reports failure.
    if (auto done = TakeFront(reads_)) done(r.result == 0, r.result == 0 && r.found ? r.data : std::string());
}

void ServerGamesService::DeleteAnswered(const std::string& text) {
    auto r = ReadResult(text);
    if (auto done = TakeFront(deletes_)) done(r.result == 0);
}

}  // namespace lakeside
