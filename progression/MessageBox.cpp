/*
 * Animates a message window's size value and ends its life once it has been closed. Setup stores
 * what to say and must come before Start, which turns the type into a target size. Update then
 * moves the current size towards that target until CloseWindow sets isClosing, after which it
 * shrinks, releases the message lock and destroys the object.
 */
#include "progression/MessageBox.h"

#include "core/ScriptsHandler.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace lakeside {

MessageBox::MessageSize MessageBox::SizeOf(MessageType type) { return type == NoMoreCoins ? Small : Medium; }

float MessageBox::OpenTarget(MessageSize size) {
    switch (size) {
        case Small: return 0.3f;
        case Medium: return 0.5f;
        case Large: return 0.8f;
    }
    // Reached only by a value outside the enum, which opens like a medium window.
    return 0.5f;
}

void MessageBox::Setup(int type, const std::string& text, int category, int oldItem, int newItem) {
    messageType = static_cast<MessageType>(type);
    optionText = text;
    // The category belongs to one of two fields depending on the type. For other types both keep
    // what they had.
    if (type == ItemDamaged) damegeItemCategory = category;
    if (type == ItemOutOfAmount) OutOfAmountItemCategory = category;
    oldItemId = oldItem;
    newItemId = newItem;
}

void MessageBox::Start() {
    messageSize = SizeOf(messageType);
    windowSizeValue = OpenTarget(messageSize);
}

void MessageBox::Update() {
    float dt = Time::deltaTime();
    if (!isClosing) {
        // The step is the frame time, so the size changes by 1 per second: a medium window reaches
        // 0.5 in half a second.
        currentWindowSizeValue = Mathf::MoveTowards(currentWindowSizeValue, windowSizeValue, dt);
        return;
    }
    currentWindowSizeValue = Mathf::MoveTowards(currentWindowSizeValue, 0.1f, dt);
    // Closing ends at 0.1, not 0, so a fully open medium window takes 0.4 seconds. One closed
    // before it grew past 0.1 goes on its next update.
    if (currentWindowSizeValue <= 0.1f) {
        if (ScriptsHandler* hub = ScriptsHandler::Instance()) hub->ReleaseMessageLock();
        world().Destroy(gameObject);
        // Keeps Update from running again on the closed window, which would release the lock a
        // second time.
        SetEnabled(false);
    }
}

void MessageBox::CloseWindow() { isClosing = true; }

}  // namespace lakeside
