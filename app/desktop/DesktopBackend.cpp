/*
 * Runs the game in an SDL2 window with an OpenGL 3.3 core context. Init opens window, renderer,
 * painter, input and sound in an order where later steps build on earlier ones; the destructor
 * takes them down, also after an Init that stopped halfway. Impl holds the state they share. Each
 * round of Run gathers events, steps the world, shows the frame drawn in the round before and
 * draws the next one, so a screenshot has to be read between drawing and the swap. StepAndDraw
 * does one such round for a caller that keeps its own time.
 */
#include "app/desktop/DesktopBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>

#include "app/desktop/AudioDevice.h"
#include "app/desktop/GlFunctions.h"
#include "app/desktop/GlRenderer.h"
#include "app/desktop/PngImage.h"
#include "app/desktop/SdlInputMap.h"
#include "app/desktop/UiPainter.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Clipboard.h"
#include "platform/services/DisplaySettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/engine/Screen.h"

namespace lakeside {

namespace {

// Shows the loading picture the moment a scene starts to build (the build itself blocks).
class LoadingHook : public WorldSystem {
public:
    // Empty until Init fills it. The hook lives in the world while the callback points into the
    // backend, so the destructor empties it again.
    std::function<void()> show;
    void SceneUnloaded(World&) override {
        if (show) show();
    }
};

// A variable that is set but empty counts as unset; with neither usable, the current directory is
// taken.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/lakeside";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/lakeside";
    return ".";
}

}  // namespace

// The world is borrowed and must outlive the backend, whose destructor still reaches into it.
struct DesktopBackend::Impl {
    World& world;
    DesktopOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    AudioDevice audio;
    std::shared_ptr<Mixer> mixer;
    std::vector<SDL_GameController*> pads;
    // Held by pointer so that the destructor can free them while the GL context still exists. The
    // references below are bound from these pointers, so they must be declared after them, and
    // they dangle once the pointers are reset.
    std::unique_ptr<GlRenderer> rendererPtr = std::make_unique<GlRenderer>();
    std::unique_ptr<UiPainter> painterPtr = std::make_unique<UiPainter>();
    GlRenderer& renderer = *rendererPtr;
    UiPainter& painter = *painterPtr;
    InputState* input = nullptr;
    int width = 1, height = 1;
    float seconds = 0;
    // Set to 1 by the loading picture, then brought down to 0 over 0.35 s of drawn frames.
    float loadingAlpha = 0;
    bool relative = false;
    bool screenshotRequested = false;
    bool pending = false;  // a frame drawn and submitted but not yet shown
    bool sdlStarted = false;
    // The interval last given to SDL; the setting is applied again only when it differs from this.
    int swapInterval = 1;
    int requestedWidth = 0, requestedHeight = 0;

    Impl(World& w, DesktopOptions o) : world(w), options(std::move(o)) {}

    // Measures in drawable pixels, which can outnumber window units on a dense display. The
    // minimum of 1 keeps a window without area from giving a size of zero.
    void UpdateSize() {
        int w = 1, h = 1;
        SDL_GL_GetDrawableSize(window, &w, &h);
        width = std::max(1, w);
        height = std::max(1, h);
        World* prev = World::Current();
        (void)prev;
        Screen::SetSize(width, height);
    }

    // The interface is painted over the world and the loading picture over both, so it fades out
    // above the new scene. At 60 frames a second each frame takes about 0.048 off the alpha, and
    // the fade lasts 21 frames.
    void Draw(float dt) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer.RenderWorld(world, width, height, seconds);
        painter.BeginFrame(width, height, dt);
        painter.Draw(Canvas::BuildDrawList(world), seconds);
        if (loadingAlpha > 0) {
            painter.DrawLoading(seconds, loadingAlpha);
            loadingAlpha = std::max(0.f, loadingAlpha - dt / 0.35f);
        }
        painter.EndFrame();
        renderer.Collect();
    }

    // A drawn frame is handed to the rasteriser at once and shown after the next step: a
    // software rasteriser's threads draw it while the world steps, and a frame costs the
    // longer of the two instead of both. The picture is one step old when it goes up.
    void Submit() {
        gl::Flush();
        pending = true;
    }
    // False when no frame is waiting, as in the first round or after ShowLoading has replaced it;
    // Run then skips its after-frame work.
    bool ShowPending() {
        if (!pending) return false;
        pending = false;
        SDL_GL_SwapWindow(window);
        return true;
    }

    // Called through LoadingHook while the world changes scenes, so it must draw and swap by
    // itself: the main loop gets no turn until the scene is built.
    void ShowLoading() {
        if (!window) return;
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Viewport(0, 0, width, height);
        gl::ClearColor(0.03f, 0.08f, 0.12f, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        painter.BeginFrame(width, height, 1.f / 60.f);
        painter.DrawLoading(seconds, 1.f);
        painter.EndFrame();
        SDL_GL_SwapWindow(window);
        pending = false;  // the loading picture took the place of a frame not yet shown
        loadingAlpha = 1;
    }

    // Reads the framebuffer as it stands, so it belongs after Draw and before the swap; once
    // swapped, the back buffer's contents are undefined.
    bool Capture(PngImage& img) {
        img.width = width;
        img.height = height;
        img.rgba.assign(size_t(width) * height * 4, 0);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        // GL rows run bottom-up; PNG rows top-down. Alpha is opaque on screen.
        const size_t stride = size_t(width) * 4;
        std::vector<uint8_t> row(stride);
        // Swaps rows in pairs from the outside in. With a height of 5, rows 0 and 4 and rows 1 and
        // 3 change places and row 2 stays.
        for (int y = 0; y < height / 2; ++y) {
            uint8_t* a = &img.rgba[y * stride];
            uint8_t* b = &img.rgba[(height - 1 - y) * stride];
            std::copy(a, a + stride, row.begin());
            std::copy(b, b + stride, a);
            std::copy(row.begin(), row.end(), b);
        }
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        return gl::GetError() == GL_NO_ERROR;
    }

    void OpenPad(int index) {
        if (!SDL_IsGameController(index)) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(index)) {
            pads.push_back(c);
            Log::Info("input: controller \"{}\" connected", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
        }
    }

    // The world's flag is updated along with the window; left behind, it would make
    // ApplyDisplayRequests see a difference and switch the window back.
    void ToggleFullscreen() {
        bool fs = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        RenderSystem::Of(world).fullScreen = !fs;
        UpdateSize();
    }

    // Returns false when the window is closed.
    bool PumpEvents() {
        SDL_Event e;
        // Mouse events come in window units while the game works in pixels. A window 1280 wide
        // with a drawable of 2560 gives a factor of 2, used for both axes.
        const float scaleX = [&] {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window, &ww, &wh);
            return float(width) / float(std::max(1, ww));
        }();
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSize();
                    // Keys let go while another window has the focus send no event here, so
                    // without this they would stay held.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input) input->ReleaseAll();
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    KeyCode k = SdlInputMap::Key(e.key.keysym.scancode);
                    bool down = e.type == SDL_KEYDOWN;
                    if (down && !e.key.repeat) {
                        if (k == KeyCode::F11) ToggleFullscreen();
                        if (k == KeyCode::F2) screenshotRequested = true;
                    }
                    // Repeats are dropped except for Backspace, so holding it goes on deleting
                    // while other keys report a single press.
                    if (k != KeyCode::None && input && !(e.key.repeat && k != KeyCode::Backspace)) input->SetKey(k, down);
                    break;
                }
                case SDL_TEXTINPUT:
                    if (input) input->AddText(e.text.text);
                    break;
                case SDL_MOUSEMOTION:
                    if (!input) break;
                    // SDL counts y from the top, the game from the bottom: in a drawable 1440 high
                    // with a factor of 2, a mouse y of 100 becomes 1440 - 200 = 1240.
                    input->SetPointer(e.motion.x * scaleX, float(height) - e.motion.y * scaleX);
                    input->AddMouseDelta(e.motion.xrel * scaleX, -e.motion.yrel * scaleX);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    MouseButton b;
                    if (input && SdlInputMap::Button(e.button.button, b)) {
                        // The position goes in before the button, so the press counts where it
                        // happened even if no motion event came first.
                        input->SetPointer(e.button.x * scaleX, float(height) - e.button.y * scaleX);
                        input->SetButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                    }
                    break;
                }
                case SDL_MOUSEWHEEL:
                    if (input) input->AddScroll(float(e.wheel.x), float(e.wheel.y));
                    break;
                case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    // The removal event carries an instance id, not the device index that the
                    // added event has. The walk goes on after a match because SDL counts openings:
                    // a controller listed twice needs one close for each entry.
                    for (auto it = pads.begin(); it != pads.end();) {
                        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                            SDL_GameControllerClose(*it);
                            it = pads.erase(it);
                        } else {
                            ++it;
                        }
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    GamepadButton b;
                    if (input && SdlInputMap::PadButton(e.cbutton.button, b)) input->SetGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                }
                case SDL_CONTROLLERAXISMOTION: {
                    GamepadAxis a;
                    bool invert = false;
                    if (input && SdlInputMap::PadAxis(e.caxis.axis, a, invert)) {
                        float v = std::clamp(e.caxis.value / 32767.f, -1.f, 1.f);
                        input->SetGamepadAxis(a, invert ? -v : v);
                    }
                    break;
                }
                default: break;
            }
        }
        if (input) input->SetGamepadConnected(!pads.empty());
        return true;
    }

    // What the settings window asked of the window: fullscreen, a size, vertical sync.
    void ApplyDisplayRequests() {
        const DisplaySettings& ds = DisplaySettings::Current();
        if (ds.verticalSync >= 0 && ds.verticalSync != swapInterval) {
            swapInterval = ds.verticalSync;
            SDL_GL_SetSwapInterval(swapInterval);
        }
        bool fs = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        // The world's flag is the wish and the window's flag the fact. After the switch fs is
        // flipped to the new state, which the size code below relies on.
        if (RenderSystem::Of(world).fullScreen != fs) {
            SDL_SetWindowFullscreen(window, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            fs = !fs;
            // Back in a window, the size the player chose comes back too.
            if (!fs && requestedWidth > 0 && requestedHeight > 0) SDL_SetWindowSize(window, requestedWidth, requestedHeight);
            UpdateSize();
        }
        // Acts only when the setting itself changes, so a window resized by dragging is not forced
        // back. The raw numbers are remembered: a width of 200 opens at 320, and the next frame
        // compares 200 with 200 and does nothing.
        if (ds.windowWidth > 0 && ds.windowHeight > 0 &&
            (ds.windowWidth != requestedWidth || ds.windowHeight != requestedHeight)) {
            requestedWidth = ds.windowWidth;
            requestedHeight = ds.windowHeight;
            SDL_SetWindowSize(window, std::max(320, requestedWidth), std::max(240, requestedHeight));
            if (!fs) SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            UpdateSize();
        }
    }

    void AfterFrame() {
        ApplyDisplayRequests();
        if (!input) return;
        // Look around with a captured mouse while walking; a panel lets it go.
        bool want = input->pointerCaptureWanted;
        if (want != relative) {
            SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
            relative = want;
            // Switching reports one big jump of the mouse; it must not swing the view.
            SDL_PumpEvents();
            // The pump above brings the jump into SDL's queue, where it can be dropped; the call
            // after this clears what the input state has already summed up.
            SDL_FlushEvent(SDL_MOUSEMOTION);
            input->DiscardMouseDelta();
        }
        float strength = 0, secs = 0;
        if (input->TakeVibration(strength, secs))
            for (SDL_GameController* c : pads) {
                Uint16 s = Uint16(std::clamp(strength, 0.f, 1.f) * 65535.f);
                SDL_GameControllerRumble(c, s, s, Uint32(std::clamp(secs, 0.f, 5.f) * 1000));
            }
    }

    // Names the file by local time to the second; another shot within the same second gets "-2",
    // then "-3". The error codes keep these filesystem calls from throwing, so an unusable
    // directory shows up only when the picture is saved.
    std::string ScreenshotName() {
        std::string dir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(dir) / "screenshots", ec);
        std::time_t t = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
        std::string base = (std::filesystem::path(dir) / "screenshots" / (std::string("lakeside-") + stamp)).string();
        std::string path = base + ".png";
        for (int i = 2; std::filesystem::exists(path, ec); ++i) path = base + "-" + std::to_string(i) + ".png";
        return path;
    }
};

DesktopBackend::DesktopBackend(World& world, DesktopOptions options) : impl_(std::make_unique<Impl>(world, std::move(options))) {}

DesktopBackend::~DesktopBackend() {
    if (!impl_) return;
    // The sound device goes first, since its thread draws on the mixer that is let go next.
    impl_->audio.Close();
    if (auto* a = impl_->world.GetSystem<AudioSystem>())
        if (a->mixer == impl_->mixer) a->mixer.reset();
    if (auto* hook = impl_->world.GetSystem<LoadingHook>()) hook->show = nullptr;
    for (SDL_GameController* c : impl_->pads) SDL_GameControllerClose(c);
    if (impl_->context) {
        // GL objects go before their context.
        impl_->painterPtr.reset();
        impl_->rendererPtr.reset();
        SDL_GL_DeleteContext(impl_->context);
    }
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->sdlStarted) {
        // The clipboard callbacks call SDL, so they are removed before it shuts down.
        Clipboard::SetBackend({});
        SDL_Quit();
    }
}

// Tries the display without opening a window: first the environment, then a short start of SDL's
// video part, which is closed again before returning. The reason is written only on failure.
bool DesktopBackend::Available(std::string& why) {
    const char* d = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((!d || !*d) && (!wl || !*wl)) {
        why = "no display (DISPLAY is not set); run with --headless or under a desktop session";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_GetNumVideoDisplays() > 0;
    if (!ok) why = "the display has no screens";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

// On failure it returns with the error filled in and leaves what is already open to the
// destructor. Once the clip thread runs, an early return also waits for it, because a jthread
// joins when it goes out of scope.
bool DesktopBackend::Init(std::string& error) {
    Impl& m = *impl_;
    const auto began = std::chrono::steady_clock::now();
    auto mark = [&](const char* what) {
        Log::Debug("start-up: {} after {:.0f} ms", what,
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    };
    // Has to precede SDL_Init. Without it SDL would catch SIGINT and SIGTERM and turn them into
    // quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    m.sdlStarted = true;
    // The sound clips and the font atlas are pure computation: built on their own threads
    // while the window and the GL context open. Only after SDL_Init, which may start a helper
    // process for the desktop bus: a fork while other threads allocate can leave the child
    // stuck on a lock, and SDL waiting for it for ever.
    std::jthread clips([] { AudioClipLibrary::SynthesiseAll(); });
    m.painter.StartFonts();
    Clipboard::SetBackend({[](const std::string& text) {
                               if (SDL_SetClipboardText(text.c_str()) != 0)
                                   Log::Warn("clipboard: cannot set the text ({})", SDL_GetError());
                           },
                           [] {
                               char* text = SDL_GetClipboardText();
                               std::string out = text ? text : "";
                               SDL_free(text);
                               return out;
                           }});
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window = SDL_CreateWindow("Lakeside", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(320, m.options.width),
                                std::max(240, m.options.height), flags);
    if (!m.window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
    m.swapInterval = m.options.vsync ? 1 : 0;
    SDL_GL_SetSwapInterval(m.swapInterval);
    std::string missing;
    // The functions are loaded with the context current, and before the renderer and the painter
    // are initialised, since those need GL.
    if (!gl::Load(missing)) {
        error = "OpenGL function " + missing + " is missing";
        return false;
    }
    Log::Info("render: {} / {}", reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)),
              reinterpret_cast<const char*>(gl::GetString(GL_VERSION)));
    mark("window and GL context");
    if (!m.renderer.Init(error)) return false;
    mark("renderer");
    if (!m.painter.Init(m.renderer, error)) return false;
    mark("user-interface painter");

    World* previous = World::Current();
    (void)previous;
    m.input = &InputSystem::Install(m.world)->state;
    EventSystem::Install(m.world);
    // The flag starts out equal to the window's state; otherwise the first AfterFrame would switch
    // it.
    RenderSystem::Of(m.world).fullScreen = m.options.fullscreen;
    auto* hook = m.world.AddSystem(std::make_unique<LoadingHook>());
    // Set only now that the painter is ready, because the callback draws with it.
    hook->show = [this] { impl_->ShowLoading(); };
    m.UpdateSize();

    // The clips must be complete before the device opens and the mixer can play them.
    clips.join();
    mark("sound clips");
    // Having no sound device is not a failure: the mixer stays null and start-up goes on.
    m.mixer = m.audio.Open(AudioClipLibrary::kSampleRate);
    if (m.mixer) AudioSystem::Of(m.world).mixer = m.mixer;
    mark("audio device");
    for (int i = 0; i < SDL_NumJoysticks(); ++i) m.OpenPad(i);
    SDL_StartTextInput();
    mark("controllers");
    return true;
}

// Takes one step with the caller's dt. A closed window is ignored here, and AfterFrame and the
// frame callbacks do not run, so display settings, mouse capture and vibration have no effect.
void DesktopBackend::StepAndDraw(float dt) {
    Impl& m = *impl_;
    m.PumpEvents();
    m.world.Step(dt);
    m.seconds += dt;
    // Shown like a frame of Run: the last picture goes up after this step, and the swap waits
    // for it, so timing a call is timing a frame.
    m.ShowPending();
    m.Draw(dt);
    m.Submit();
}

int DesktopBackend::drawCalls() const { return impl_->renderer.stats().drawCalls; }
void DesktopBackend::RecordTextInk(bool on) { impl_->painter.RecordTextInk(on); }
const std::vector<UiTextInk>& DesktopBackend::textInk() const { return impl_->painter.textInk(); }
int DesktopBackend::triangles() const { return impl_->renderer.stats().triangles; }

// Saves the frame drawn last. After StepAndDraw that is the one just drawn, since it is swapped
// only in the next call.
bool DesktopBackend::SaveScreenshot(const std::string& path, std::string& error) {
    PngImage img;
    if (!impl_->Capture(img)) {
        error = "cannot read the frame back";
        return false;
    }
    return img.Save(path, error);
}

// Returns 0 after a normal end, and 1 when there is no window or the screenshot asked for in the
// options fails.
int DesktopBackend::Run() {
    Impl& m = *impl_;
    if (!m.window) return 1;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool shotTaken = m.options.screenshotPath.empty();
    int code = 0;
    bool first = true;
    for (;;) {
        if (!m.PumpEvents()) break;
        auto now = clock::now();
        float dt = first ? 1.f / 60.f : std::chrono::duration<float>(now - last).count();
        first = false;
        last = now;
        // After a long stall, such as a scene being built, the world moves on by at most 0.25 s.
        dt = std::clamp(dt, 0.f, 0.25f);
        if (beforeFrame) beforeFrame(m.world, m.seconds);
        m.world.Step(dt);
        if (m.world.quitRequested()) break;
        m.seconds += dt;
        if (m.ShowPending()) {
            if (frameShown) frameShown(m.world);
            m.AfterFrame();
        }
        m.Draw(dt);
        if (afterFrame) afterFrame(m.world, m.seconds);
        if (!shotTaken && m.seconds >= std::max(0.f, m.options.screenshotAfterSeconds)) {
            std::string error;
            if (SaveScreenshot(m.options.screenshotPath, error)) {
                Log::Info("screenshot saved to {}", m.options.screenshotPath);
            } else {
                Log::Error("screenshot failed: {}", error);
                code = 1;
            }
            shotTaken = true;
        }
        if (m.screenshotRequested) {
            m.screenshotRequested = false;
            std::string error, path = m.ScreenshotName();
            if (SaveScreenshot(path, error)) Log::Info("screenshot saved to {}", path);
            else Log::Error("screenshot failed: {}", error);
        }
        m.Submit();
        // A negative limit means no limit; 0 ends the loop after the first drawn frame.
        if (m.options.quitAfterSeconds >= 0 && m.seconds >= m.options.quitAfterSeconds) break;
    }
    // The device stays open until the destructor, so sounds still playing are stopped here.
    if (m.mixer) m.mixer->StopAll();
    return code;
}

}  // namespace lakeside
