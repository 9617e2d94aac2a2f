#pragma once
#include <deque>
#include <string>
#include <vector>

#include "core/IGamesService.h"

namespace lakeside {

class ServerManager;

// The games service on the game server: signed in means the server has accepted this
// installation's account on the current connection, and the saved games are the account's
// cloud slots. Answers come back in the order the requests went out, one queue per kind.
class ServerGamesService : public IGamesService {
public:
    explicit ServerGamesService(ServerManager& server);
    ~ServerGamesService();
    ServerGamesService(const ServerGamesService&) = delete;
    ServerGamesService& operator=(const ServerGamesService&) = delete;

    bool IsSignedIn() const override;
    void Authenticate(SignInDone done) override;
    std::string UserId() const override;
    std::string UserDisplayName() const override;
    void OpenSavedGame(const std::string& name, OpenDone done) override;
    void ReadSavedGame(const SavedGame& game, ReadDone done) override;
    void CommitSavedGame(const SavedGame& game, const std::string& data, const std::string& description,
                         CommitDone done) override;
    void DeleteSavedGame(const std::string& name, DeleteDone done) override;

    // From the server connection: the login was accepted or refused.
    void SignInSettled(SignInStatus status);
    // The login is gone (connection lost, account switched): waiting slot requests fail,
    // since their answers would belong to another login.
    void SignInLost();
    // The answers to the slot requests.
    void SaveAnswered(const std::string& text);
    void LoadAnswered(const std::string& text);
    void DeleteAnswered(const std::string& text);
    // Fails the requests the server has left unanswered too long, so a server that never
    // answers cannot keep the cover up; their late answers are then dropped.
    void ExpireRequests(float now);

    static constexpr float kAnswerSeconds = 10.f;

private:
    template <class Fn>
    struct Waiting {
        Fn done;  // empty once given up
        float deadline = 0;
    };

    ServerManager& server_;
    std::vector<SignInDone> signIns_;
    std::deque<Waiting<ReadDone>> reads_;
    std::deque<Waiting<CommitDone>> commits_;
    std::deque<Waiting<DeleteDone>> deletes_;
};

}  // namespace lakeside
