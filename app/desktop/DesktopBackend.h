#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiDrawItem.h"

namespace lakeside {

class World;

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshotPath;
    float screenshotAfterSeconds = -1;
    float quitAfterSeconds = -1;
    std::string dataDir;
    std::string contentDir;
    bool vsync = true;
};

// The game in a window: SDL2 with an OpenGL 3.3 core context, the world drawn by the GL
// renderer, the user interface by Dear ImGui draw lists, sound through SDL2 audio, and
// keyboard, mouse and game controllers fed into the input state.
class DesktopBackend {
public:
    DesktopBackend(World& world, DesktopOptions options);
    ~DesktopBackend();
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Opens the window and adds the render, audio, input and user-interface systems to the world.
    bool Init(std::string& error);
    // Frames until the world asks to quit or the window closes; returns an exit code.
    int Run();
    // False with a reason when no display can be opened.
    static bool Available(std::string& why);

    // Called before every frame's step with the seconds since Run started (scripted input).
    std::function<void(World&, float seconds)> beforeFrame;
    // Called after every frame is drawn, before it is shown.
    std::function<void(World&, float seconds)> afterFrame;
    // Called after every frame is shown.
    std::function<void(World&)> frameShown;

    // One frame without the event loop: step the world by dt, draw it and show it (benchmarks).
    void StepAndDraw(float dt);
    // Saves what the last frame drew as a PNG.
    bool SaveScreenshot(const std::string& path, std::string& error);
    int drawCalls() const;
    // Where the texts' letters went in the last frame (when recording: layout tests).
    void RecordTextInk(bool on);
    const std::vector<UiTextInk>& textInk() const;
    int triangles() const;  // of the world, in the last frame

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lakeside
