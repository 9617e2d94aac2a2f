#pragma once
#include <string>

#include "core/PlayerId.h"

namespace lakeside {

// The installation's account on the game server, as the screens see it. The server connection
// implements it and registers itself while it exists; with none (offline) Current() is null.
class IAccountService {
public:
    static IAccountService* Current() { return current; }

    // The account's id; empty until the installation has made one.
    virtual PlayerId AccountId() const = 0;
    // Logged in to the server with the account, so the cloud slot can be used.
    virtual bool IsSignedIn() const = 0;
    // The account as a transfer code for another computer; empty until the server has issued
    // the account's secret.
    virtual std::string TransferCodeText() const = 0;
    // Switches this installation to the account of a transfer code and restores that account's
    // cloud copy once the server accepts the login. False, with a message for the player in
    // *error (a localisation key), when the code is not a whole, correct code: nothing changes.
    virtual bool SignInWithCode(const std::string& code, std::string* error) = 0;

protected:
    ~IAccountService() = default;
    static void Register(IAccountService* service) { current = service; }
    static void Unregister(IAccountService* service) {
        if (current == service) current = nullptr;
    }

private:
    static inline IAccountService* current = nullptr;
};

}  // namespace lakeside
