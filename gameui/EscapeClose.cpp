/*
 * Gives an Esc press to a single window. Enabled components sit in a shared list with rising order
 * numbers; each one's Update sees the key, but just the one that Top picks acts on it.
 */
#include "gameui/EscapeClose.h"

#include <vector>

#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace lakeside {

namespace {
std::vector<EscapeClose*>& Open() {
    static std::vector<EscapeClose*> open;
    return open;
}
long g_nextOrder = 0;
long g_handledFrame = -1;
}  // namespace

void EscapeClose::OnEnable() {
    // A fresh number on each enabling makes a window that is hidden and shown again the newest.
    order_ = ++g_nextOrder;
    Open().push_back(this);
}

void EscapeClose::OnDisable() { std::erase(Open(), this); }
// Erasing an absent pointer does nothing, so running after OnDisable is harmless.
void EscapeClose::OnDestroy() { std::erase(Open(), this); }

EscapeClose* EscapeClose::Top() {
    EscapeClose* top = nullptr;
    for (EscapeClose* e : Open())
        if (e->isActiveAndEnabled() && !e->gameObject->isPendingDestroy() && (!top || e->order_ > top->order_)) top = e;
    return top;
}

bool EscapeClose::HandledThisFrame() { return g_handledFrame == Time::frameCount(); }
void EscapeClose::MarkHandled() { g_handledFrame = Time::frameCount(); }

void EscapeClose::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape) || HandledThisFrame()) return;
    // A text field being edited uses Esc to cancel its edit.
    if (EventSystem* es = EventSystem::current(); es && es->isEditingText()) return;
    if (Top() != this) return;
    // Marked before the callback, because closing this window can make an older one the top within
    // the same frame.
    MarkHandled();
    if (onEscape) onEscape();
}

}  // namespace lakeside
