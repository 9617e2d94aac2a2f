/*
 * Holds the action-to-key table and its two rules: a key must pass CanBind, and no two actions
 * share one. Bind and FromText both enforce them through CanBind and Holder. ToText writes key
 * names in enum order, and FromText relies on that order to read them back.
 */
#include "platform/input/KeyBindings.h"

#include <vector>

namespace lakeside {

KeyCode KeyBindings::DefaultKey(Action action) { return KeyBindings{}.keys_[action]; }

const char* KeyBindings::ActionTextKey(Action action) {
    static const char* keys[Count] = {"KEY_FORWARD",   "KEY_BACK",       "KEY_STEP_LEFT", "KEY_STEP_RIGHT",
                                      "KEY_TURN_LEFT", "KEY_TURN_RIGHT", "KEY_REEL"};
    return action >= 0 && action < Count ? keys[action] : "";
}

bool KeyBindings::CanBind(KeyCode key) {
    if (key == KeyCode::None || key == KeyCode::Count) return false;
    if (key == KeyCode::Escape || key == KeyCode::Tab) return false;
    // The arrows already walk and turn; binding them elsewhere would make one key do two things.
    if (key == KeyCode::UpArrow || key == KeyCode::DownArrow || key == KeyCode::LeftArrow || key == KeyCode::RightArrow)
        return false;
    return !(static_cast<int>(key) >= static_cast<int>(KeyCode::F1) && static_cast<int>(key) <= static_cast<int>(KeyCode::F12));
}

KeyBindings::Action KeyBindings::Holder(KeyCode key) const {
    for (int a = 0; a < Count; ++a)
        if (keys_[a] == key) return static_cast<Action>(a);
    return Count;
}

bool KeyBindings::Bind(Action action, KeyCode key) {
    if (action < 0 || action >= Count || !CanBind(key)) return false;
    Action holder = Holder(key);
    // Rebinding an action to its own key succeeds. Two keys cannot be swapped directly: with W on
    // Forward and S on Back, binding S to Forward fails until Back moves elsewhere.
    if (holder != Count && holder != action) return false;
    keys_[action] = key;
    return true;
}

bool KeyBindings::IsDefault() const { return *this == KeyBindings{}; }

std::string KeyBindings::ToText() const {
    std::string out;
    for (int a = 0; a < Count; ++a) {
        if (a) out += ',';
        out += KeyCodeName(keys_[a]);
    }
    return out;
}

KeyBindings KeyBindings::FromText(std::string_view text) {
    std::vector<KeyCode> keys;
    size_t start = 0;
    // The <= lets a trailing comma yield a last empty part: "W," gives "W" and "", so it counts as
    // two entries.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        keys.push_back(KeyCodeFromName(part));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (keys.size() != Count) return {};
    KeyBindings b;
    // Clears the defaults first, or Holder would find them: in "S,W,..." the S would clash with
    // Back's default. None never clashes, as CanBind refuses it.
    for (int a = 0; a < Count; ++a) b.keys_[a] = KeyCode::None;
    for (int a = 0; a < Count; ++a) {
        KeyCode k = keys[static_cast<size_t>(a)];
        if (!CanBind(k) || b.Holder(k) != Count) return {};
        b.keys_[a] = k;
    }
    return b;
}

}  // namespace lakeside
