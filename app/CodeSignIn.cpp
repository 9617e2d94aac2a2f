/*
 * Each frame while it waits, the component looks for the account service and, once there is one,
 * offers it the code a single time. Every way out goes through Finish, which leaves the waiting
 * state, so later updates return at once.
 */
#include "app/CodeSignIn.h"

#include <cstdio>

#include "core/GameManager.h"
#include "core/IAccountService.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace lakeside {

CodeSignIn* CodeSignIn::Spawn(World& world, const std::string& code) {
    GameObject* g = world.CreateObject("CodeSignIn");
    world.DontDestroyOnLoad(g);
    return g->AddComponent<CodeSignIn>(code);
}

void CodeSignIn::Update() {
    if (state_ != State::Waiting) return;
    IAccountService* service = IAccountService::Current();
    if (!service) {
        // The count starts at kWaitFrames, so the 600th update without a service gives up, about
        // ten seconds at 60 frames a second.
        if (--framesLeft_ <= 0)
            Finish(State::NoService, "there is no game server to sign in with; playing with the current account");
        return;
    }
    std::string error;
    if (service->SignInWithCode(code_, &error)) {
        Log::Info("signing in with the transfer code from --sign-in");
        Finish(State::Accepted, "");
        return;
    }
    std::string key = error.empty() ? "TRANSFER_CODE_WRONG" : error;
    Finish(State::Refused, "the --sign-in code was not taken: " + GameManager::GetText(key) + " (" + key +
                               "); playing with the current account");
}

void CodeSignIn::Finish(State state, const std::string& message) {
    state_ = state;
    message_ = message;
    if (!message.empty()) {
        std::fprintf(stderr, "lakeside: %s\n", message.c_str());
        Log::Error("{}", message);
    }
    code_.clear();  // an account's secret: not kept once used
}

}  // namespace lakeside
