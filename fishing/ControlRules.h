#pragma once

namespace lakeside {

// What the mouse and keys did this frame, as far as the angler's controls care.
struct ControlFrame {
    bool inPlayView = false;     // standing in a location with no window open
    bool captured = false;       // the pointer is captured for looking around
    bool pointerOverUi = false;  // the free pointer is over a button or panel
    bool leftDown = false, leftUp = false;
    bool rightHeld = false;
    bool spaceDown = false;      // Space, or a controller's A
    bool freeKeyDown = false;    // Esc or Tab
    bool castReady = false;      // the cast button is shown
    bool castHeldByMouse = false;
    bool waitingForBite = false; // the rig is in the water with no fish on
    bool biting = false;         // a real bite is under way
};

// What the frame asks for.
struct ControlOutcome {
    bool capture = false, release = false;
    bool look = false;  // the mouse turns the view
    bool castPress = false, castRelease = false;
    bool strike = false;
    bool showHint = false;  // "click to look around"
};

// The desktop controls: the mouse looks only while captured (a click in the lake view) or
// while the right button is held, so reaching for a button never swings the view.
ControlOutcome ApplyControlRules(const ControlFrame& f);

}  // namespace lakeside
