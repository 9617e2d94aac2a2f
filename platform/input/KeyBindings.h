#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/input/KeyCode.h"

namespace lakeside {

// The keys of the controls table the player may move: walking, turning and the reel. The
// game keeps reading the default keys (W, S, A, D, Q, E, Space); the input state reports a
// default key held while the key bound in its place is held. Arrows and controllers stay.
class KeyBindings {
public:
    enum Action { Forward, Back, StepLeft, StepRight, TurnLeft, TurnRight, Reel, Count };

    static KeyCode DefaultKey(Action action);
    // Localisation key of the action's name ("KEY_FORWARD" ...).
    static const char* ActionTextKey(Action action);
    // Keys the game keeps for itself (Esc, Tab, the function keys) cannot be bound.
    static bool CanBind(KeyCode key);

    KeyCode Key(Action action) const { return keys_[action]; }
    // False, changing nothing, for a key that cannot be bound or that another action holds.
    bool Bind(Action action, KeyCode key);
    // The action that holds a key, or Count.
    Action Holder(KeyCode key) const;
    bool IsDefault() const;

    // "W,S,A,D,Q,E,Space"; a text that does not read back whole gives the defaults.
    std::string ToText() const;
    static KeyBindings FromText(std::string_view text);

    bool operator==(const KeyBindings&) const = default;

private:
    std::array<KeyCode, Count> keys_{KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D,
                                     KeyCode::Q, KeyCode::E, KeyCode::Space};
};

}  // namespace lakeside
