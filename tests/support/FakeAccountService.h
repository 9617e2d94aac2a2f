#pragma once
#include <string>
#include <vector>

#include "core/IAccountService.h"

namespace lakeside::test {

// Stands in for the server connection's account while it exists: a code to show, and the
// codes it was asked to sign in with. A code is taken when it equals rightCode.
class FakeAccountService : public IAccountService {
public:
    FakeAccountService() { Register(this); }
    ~FakeAccountService() { Unregister(this); }
    FakeAccountService(const FakeAccountService&) = delete;
    FakeAccountService& operator=(const FakeAccountService&) = delete;

    std::string code;       // what TransferCodeText gives
    std::string rightCode;  // the one code SignInWithCode takes
    std::vector<std::string> signInCalls;
    mutable int otherCalls = 0;  // AccountId and IsSignedIn

    PlayerId AccountId() const override {
        ++otherCalls;
        return {};
    }
    bool IsSignedIn() const override {
        ++otherCalls;
        return !code.empty();
    }
    std::string TransferCodeText() const override { return code; }
    bool SignInWithCode(const std::string& typed, std::string* error) override {
        signInCalls.push_back(typed);
        if (typed == rightCode && !rightCode.empty()) return true;
        if (error) *error = "TRANSFER_CODE_WRONG";
        return false;
    }
};

}  // namespace lakeside::test
