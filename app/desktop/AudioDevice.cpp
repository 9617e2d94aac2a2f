#include "app/desktop/AudioDevice.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include <SDL2/SDL.h>

#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"

namespace lakeside {

namespace {

void Render(void* user, Uint8* stream, int len) {
    static_cast<Mixer*>(user)->Render(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

// ALSA prints a dozen lines to stderr when a machine has no sound card. Its error hook takes a
// printf-style message; the lines go to the debug log instead. ALSA comes in with SDL (linked
// or loaded on demand), so it is looked up at run time rather than linked.
extern "C" void AlsaToDebugLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Log::Debug("audio: ALSA {}:{} ({}): {}", file ? file : "?", line, function ? function : "?", text);
}

void QuietAlsa() {
    static const bool done = [] {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        // Kept open for the life of the process: the hook must outlive every ALSA call.
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL))
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&AlsaToDebugLog);
        return true;
    }();
    (void)done;
}

}  // namespace

AudioDevice::~AudioDevice() { Close(); }

std::shared_ptr<Mixer> AudioDevice::Open(int sampleRate) {
    Close();
    QuietAlsa();
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystem_ = true;
        auto mixer = std::make_shared<Mixer>(sampleRate);
        SDL_AudioSpec want{}, have{};
        want.freq = sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = Render;
        want.userdata = mixer.get();
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_) {
            mixer_ = std::move(mixer);
            SDL_PauseAudioDevice(device_, 0);
            Log::Debug("audio: {} at {} Hz", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", have.freq);
            return mixer_;
        }
        why = SDL_GetError();
    } else {
        why = SDL_GetError();
    }
    // No sound card is no reason to stop. Said once a run, however often a window opens.
    static std::atomic<bool> said{false};
    Log::Debug("audio: no output device ({})", why);
    if (!said.exchange(true)) Log::Info("audio: no sound output found; the game plays silently");
    return nullptr;
}

void AudioDevice::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    mixer_.reset();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

}  // namespace lakeside
