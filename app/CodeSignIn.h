#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace lakeside {

// The --sign-in option at work: waits a few frames for the account service (it comes with the
// server connection), then hands it the transfer code once. A wrong code, or no service in
// time, is reported and the game goes on with the account it has.
class CodeSignIn : public Component {
public:
    static constexpr int kWaitFrames = 600;

    enum class State { Waiting, Accepted, Refused, NoService };

    explicit CodeSignIn(std::string code) : code_(std::move(code)) {}

    void Update() override;
    State state() const { return state_; }
    // The player's message when refused or without a service.
    const std::string& message() const { return message_; }

    static CodeSignIn* Spawn(World& world, const std::string& code);

private:
    void Finish(State state, const std::string& message);
    std::string code_;
    int framesLeft_ = kWaitFrames;
    State state_ = State::Waiting;
    std::string message_;
};

}  // namespace lakeside
