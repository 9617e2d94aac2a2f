#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/IMessageBoxView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sprite.h"

namespace lakeside {

class CanvasGroup;
class Image;
class RectTransform;
class Text;

// A modal window telling the player something that needs an acknowledgement. It opens
// to the height of its size, and after CloseWindow shrinks back and removes itself.
// Windows opened while another is up wait behind it, so the player reads them in order.
class MessageBox : public Component, public IMessageBoxView {
public:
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

    // The display, set by the template.
    std::vector<Ref<GameObject>> messagesContents;  // one per message type
    Ref<RectTransform> window;
    Ref<CanvasGroup> group;
    Text* levelReqText = nullptr;
    // What the coins fall short by (types 0 and 1), from optionText; hidden when it is empty.
    std::vector<Text*> coinsNeededTexts;
    Text* itemDamageHeadline = nullptr;
    Text* itemDamageOptionText = nullptr;
    Image* itemDamageIcon = nullptr;
    std::vector<Sprite> itemIcons{"icon/rod", "icon/reel", "icon/line", "icon/hook", "icon/float", "icon/lure"};
    Text* itemOutHeadline = nullptr;
    Text* itemOutOfOptionText = nullptr;
    std::vector<Image*> itemOutImages;  // the used-up item, then the new one

    // What "Get coins" does (the free-coins screen); without it the button is hidden.
    static inline std::function<void()> onGetCoins;

    void Setup(int type, const std::string& text, int category, int oldItem, int newItem) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void CloseWindow();

    // Whether an older window is still up, so this one waits hidden.
    bool isWaiting() const;

    static MessageSize SizeOf(MessageType type);
    static float OpenTarget(MessageSize size);
    // The "MessageBoxUpDown" pose at a normalised time: window height in canvas units.
    static float WindowHeightAt(float normalizedTime);

    // Builds the window (the "MessageBox" template).
    static GameObject* Build(World& world, Transform* parent);

private:
    void ShowContent();
    void Pose();
    long order_ = 0;
};

}  // namespace lakeside
