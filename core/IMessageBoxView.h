#pragma once
#include <string>

namespace lakeside {

// What the game-state object hands a freshly opened message box (the "MessageBox" template).
class IMessageBoxView {
public:
    // Stored in the profile's queued messages: the values never change.
    enum MessageType { NoMoreCoins = 0, NoMoreCoinsAddCoins = 1, LevelRequired = 2, ItemDamaged = 3, ItemOutOfAmount = 4 };

    virtual void Setup(int type, const std::string& text, int category, int oldItem, int newItem) = 0;

protected:
    ~IMessageBoxView() = default;
};

}  // namespace lakeside
