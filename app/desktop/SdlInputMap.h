#pragma once
#include <SDL2/SDL.h>

#include "platform/input/KeyCode.h"

namespace lakeside {

// SDL's keys and controller parts in the game's own names.
class SdlInputMap {
public:
    static KeyCode Key(SDL_Scancode code);
    static bool Button(Uint8 sdlButton, MouseButton& out);
    static bool PadButton(Uint8 sdlButton, GamepadButton& out);
    static bool PadAxis(Uint8 sdlAxis, GamepadAxis& out, bool& invert);
};

}  // namespace lakeside
