/*
 * Mixes up to a fixed number of voices into stereo. The control calls edit the voice list under
 * the mutex, and Render takes the same mutex while it resamples each voice, adds it to the output,
 * drops those that have ended and applies the master volume and limiter. Every voice shares
 * ownership of its clip, so the samples outlive a replacement in the library.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace lakeside {

namespace {
constexpr size_t kMaxVoices = 64;
}

// Play never exceeds this capacity, so the list is not reallocated later.
Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) { voices_.reserve(kMaxVoices); }

uint32_t Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& p) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    std::lock_guard lock(mutex_);
    if (voices_.size() >= kMaxVoices) {
        // The oldest one-shot makes room; loops (music, ambience) are kept.
        auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        // Only loops are playing, so the new sound is refused.
        if (it == voices_.end()) return 0;
        voices_.erase(it);
    }
    Voice v;
    v.id = nextId_++;
    // 0 means no voice, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = std::move(clip);
    // Seconds to clip samples: 0.5 s at 44100 is 22050. A start past the end is left to Render,
    // which wraps a loop and drops anything else.
    v.position = std::max(0.f, p.startSeconds) * v.clip->sampleRate;
    v.volume = p.volume;
    v.pitch = p.pitch;
    v.pan = std::clamp(p.pan, -1.f, 1.f);
    v.loop = p.loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::Update(uint32_t id, float volume, float pitch, float pan, bool loop) {
    std::lock_guard lock(mutex_);
    // An id that has ended or been pushed out matches nothing and is ignored.
    for (auto& v : voices_)
        if (v.id == id) {
            v.volume = volume;
            v.pitch = pitch;
            v.pan = std::clamp(pan, -1.f, 1.f);
            v.loop = loop;
        }
}

void Mixer::Stop(uint32_t id) {
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }), voices_.end());
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

bool Mixer::IsPlaying(uint32_t id) const {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == id) return true;
    return false;
}

int Mixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return int(voices_.size());
}

void Mixer::SetMasterVolume(float v) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(v, 0.f, 1.f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::SetPaused(bool p) {
    std::lock_guard lock(mutex_);
    paused_ = p;
}

void Mixer::Render(float* out, int frames) {
    // Cleared before the pause check so that a paused mixer outputs silence; the voices keep their
    // positions.
    std::fill(out, out + size_t(std::max(0, frames)) * 2, 0.f);
    std::lock_guard lock(mutex_);
    if (paused_ || frames <= 0) return;
    // Closes about 0.45% of the gap per frame at 44100, a time constant of 5 ms.
    const float smooth = 1.f - std::exp(-1.f / (0.005f * sampleRate_));
    for (auto& v : voices_) {
        const auto& s = v.clip->samples;
        const double n = double(s.size());
        // Clip samples per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz output steps by
        // 1.
        const double step = std::max(0.f, v.pitch) * double(v.clip->sampleRate) / sampleRate_;
        // Equal-power pan.
        const float angle = (v.pan + 1.f) * 0.25f * 3.14159265f;
        // The root of 2 makes the centre unity: 0.707 × 1.414 is 1 on both sides, while a hard pan
        // gives 1.414 and 0.
        const float targetL = v.volume * std::cos(angle) * 1.41421356f;
        const float targetR = v.volume * std::sin(angle) * 1.41421356f;
        // A voice at the very start takes its gain at once, keeping the attack sharp. One resumed
        // midway ramps up from zero instead and does not click.
        if (v.position == 0 && v.gainL == 0 && v.gainR == 0) {
            v.gainL = targetL;
            v.gainR = targetR;
        }
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop) break;
                // Keeps the fraction, so a loop does not drift: 1000.5 in 1000 samples becomes
                // 0.5.
                v.position = std::fmod(v.position, n);
            }
            size_t i0 = size_t(v.position);
            // The last sample blends into the first when looping, and otherwise into itself, so
            // nothing is read past the end.
            size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
            float f = float(v.position - double(i0));
            float x = s[i0] + (s[i1] - s[i0]) * f;
            v.gainL += (targetL - v.gainL) * smooth;
            v.gainR += (targetR - v.gainR) * smooth;
            out[2 * i] += x * v.gainL;
            out[2 * i + 1] += x * v.gainR;
            v.position += step;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop && v.position >= double(v.clip->samples.size()); }),
                  voices_.end());
    // Master volume and a soft limiter: several loud sounds at once bend rather than crackle.
    for (int i = 0; i < frames * 2; ++i) {
        float x = out[i] * master_;
        // Below 0.8 the sample is unchanged; above, tanh squeezes the rest into the last 0.2, so
        // 1.0 becomes about 0.95 and no level passes 1.
        out[i] = std::fabs(x) < 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::fabs(x) - 0.8f) / 0.2f), x);
    }
}

}  // namespace lakeside
