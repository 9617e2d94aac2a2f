#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace lakeside {

// A modal window telling the player something that needs an acknowledgement. It opens
// to the height of its size, and after CloseWindow shrinks back and removes itself.
class MessageBox : public Component {
public:
    enum MessageType { NoMoreCoins = 0, NoMoreCoinsAddCoins = 1, LevelRequired = 2, ItemDamaged = 3, ItemOutOfAmount = 4 };
    enum MessageSize { Small = 0, Medium = 1, Large = 2 };

    MessageType messageType = NoMoreCoins;
    MessageSize messageSize = Small;
    std::string optionText;
    int damegeItemCategory = 2;
    int OutOfAmountItemCategory = 2;
    int oldItemId = 0;
    int newItemId = 0;
    float currentWindowSizeValue = 0;
    float windowSizeValue = 0;
    bool isClosing = false;

    void Setup(int type, const std::string& text, int category, int oldItem, int newItem);
    void Start() override;
    void Update() override;
    void CloseWindow();

    static MessageSize SizeOf(MessageType type);
    static float OpenTarget(MessageSize size);
};

}  // namespace lakeside
