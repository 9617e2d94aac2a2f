#pragma once
#include <functional>
#include <string>

namespace lakeside {

// What the game-state object hands a freshly opened question window (the "ConfirmBox"
// template): the question's text key and what a yes does. A no, Esc or closing does nothing.
class IConfirmView {
public:
    virtual void Ask(const std::string& questionKey, std::function<void()> onYes) = 0;

protected:
    ~IConfirmView() = default;
};

}  // namespace lakeside
