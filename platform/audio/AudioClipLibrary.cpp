/*
 * Builds the game's sounds from arithmetic and keeps them in one process-wide store. Each recipe
 * fills a buffer from sines, seeded noise and one-pole filters under decaying envelopes, then
 * scales it to its own peak; one-off sounds are also faded at the ends, while the looping ones are
 * shaped to join end to start. Get serves from the store and runs a recipe only on a miss, and
 * Register writes into the same store, so a registered clip under a built-in name is the one
 * served from then on. A single mutex guards the store, but synthesis runs outside it.
 */
#include "platform/audio/AudioClipLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>


namespace lakeside {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int SR = AudioClipLibrary::kSampleRate;

// A small deterministic noise source so every run sounds the same.
struct Noise {
    uint32_t s;
    // A zero state would stay zero through every shift and xor, so seed 0 becomes 1.
    explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and subtracting 1 centres it on -1..1.
        return float(s) / 2147483648.f - 1.f;
    }
};

struct OnePole {
    float y = 0;
    // Each call moves y the fraction a of the way to x. The filter has memory, so every noise
    // stream needs its own instance.
    float run(float x, float a) { return y += a * (x - y); }  // a: 0..1, higher is brighter
};

// Turns a cutoff in Hz into the step OnePole wants: 180 Hz gives about 0.025. Any positive cutoff
// stays below 1, so y never overshoots.
float Coeff(float cutoffHz) { return 1.f - std::exp(-2.f * kPi * cutoffHz / SR); }

std::vector<float> Buffer(float seconds) { return std::vector<float>(size_t(seconds * SR), 0.f); }

void Normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent or empty buffer has no peak to divide by and is left as it is. Otherwise quiet
    // buffers are raised as well as loud ones lowered: a loudest sample of 0.25 with peak 0.5
    // doubles everything.
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// Short fades at both ends so nothing clicks when a clip starts or stops.
void Fade(std::vector<float>& s, float inSec = 0.002f, float outSec = 0.01f) {
    // Both lengths are capped at the buffer's, so a very short clip is never indexed outside its
    // range; its two ramps then simply overlap. The default 0.002 s is 88 samples.
    size_t in = std::min(s.size(), size_t(inSec * SR)), out = std::min(s.size(), size_t(outSec * SR));
    for (size_t i = 0; i < in; ++i) s[i] *= float(i) / in;
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / out;
}

std::vector<float> Click() {
    auto s = Buffer(0.05f);
    Noise n(3);
    OnePole lp;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        // Down to about a thousandth by the end of the 50 ms, so the cut-off is inaudible.
        float env = std::exp(-t * 140.f);
        s[i] = env * (0.7f * std::sin(2 * kPi * 1400 * t) + 0.3f * lp.run(n.next(), 0.3f));
    }
    Normalise(s, 0.5f);
    Fade(s);
    return s;
}

std::vector<float> Splash(float seconds, float body, uint32_t seed) {
    auto s = Buffer(seconds);
    Noise n(seed);
    OnePole lp, lp2;
    for (size_t i = 0; i < s.size(); ++i) {
        // u runs 0..1 over the clip, so the decay and the dulling stretch with the length, while t
        // keeps the attack at about 8 ms for small and big splashes alike.
        float t = float(i) / SR, u = t / seconds;
        float env = std::min(1.f, t * 120.f) * std::exp(-u * 5.f);
        // Bright at the impact, duller as the water settles.
        float cutoff = 5500.f * std::exp(-u * 3.f) + 500.f;
        float x = lp.run(n.next(), Coeff(cutoff));
        // A second noise stream below 180 Hz gives the thump; body sets its weight, and it dies
        // away sooner than the rest.
        float low = lp2.run(n.next(), Coeff(180.f)) * body * std::exp(-u * 9.f) * 4.f;
        s[i] = env * (x + low);
    }
    // A few droplets falling back.
    Noise d(seed + 9);
    // The count grows with the length: 0.7 s gets 5 droplets, 1.4 s gets 11.
    for (int k = 0; k < int(8 * seconds); ++k) {
        // The noise is moved from -1..1 to 0..1, which puts each droplet between 15% and 95% of
        // the clip. A late one can run past the end, so the inner loop also checks the buffer
        // size.
        float at = (0.15f + 0.8f * (d.next() * 0.5f + 0.5f)) * seconds;
        float f0 = 900 + 700 * (d.next() * 0.5f + 0.5f);
        size_t start = size_t(at * SR);
        for (size_t i = 0; i < size_t(0.04f * SR) && start + i < s.size(); ++i) {
            float t = float(i) / SR;
            // The t inside the bracket makes the pitch rise: its slope is f0 + 8000t, so a droplet
            // climbs 320 Hz in its 40 ms.
            s[start + i] += 0.12f * std::exp(-t * 90) * std::sin(2 * kPi * (f0 + 4000 * t) * t);
        }
    }
    Normalise(s, 0.7f);
    Fade(s, 0.001f, 0.05f);
    return s;
}

std::vector<float> Plunk() {
    auto s = Buffer(0.3f);
    Noise n(17);
    OnePole lp;
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        float f = 320 + 700 * std::exp(-t * 30.f);
        // The pitch drops from 1020 Hz towards 320 Hz, so the phase is summed step by step.
        // Computing it as frequency times time would bend the pitch further than f says.
        phase += 2 * kPi * f / SR;
        s[i] = std::exp(-t * 16) * (0.8f * std::sin(phase) + 0.4f * lp.run(n.next(), 0.2f) * std::exp(-t * 40));
    }
    Normalise(s, 0.6f);
    Fade(s);
    return s;
}

// Evenly spaced ticks with a metallic ring, for the ratchet and the drag.
std::vector<float> Ratchet(float seconds, float ticksPerSecond, float ring, float buzz, uint32_t seed) {
    auto s = Buffer(seconds);
    Noise n(seed);
    // Samples from one tick to the next: 28 ticks a second gives 1575, and 14 of those fill the
    // reel's half second exactly. ticksPerSecond must be above 0 and no more than SR, or the
    // modulo below would divide by zero.
    const size_t period = size_t(SR / ticksPerSecond);
    OnePole lp;
    for (size_t i = 0; i < s.size(); ++i) {
        // t restarts at each tick to strike it afresh; tt runs on through the clip so the hum is
        // not cut at every tick.
        float t = float(i % period) / SR, tt = float(i) / SR;
        float tick = std::exp(-t * 400.f) * (0.6f * n.next() + std::sin(2 * kPi * ring * t));
        float hum = buzz * std::sin(2 * kPi * ticksPerSecond * 0.5f * tt) * 0.25f;
        s[i] = lp.run(tick + hum, 0.45f);
    }
    Normalise(s, 0.45f);
    return s;  // whole periods: loops without a seam
}

std::vector<float> Thunder() {
    auto s = Buffer(4.5f);
    Noise n(23);
    OnePole a, b, c;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        // The crack fades ten times as fast as the roll, leaving the low rumble to carry the tail.
        float crack = std::exp(-t * 9.f) * a.run(n.next(), Coeff(2500));
        // Slow, uneven rolling.
        float roll = (0.6f + 0.4f * std::sin(t * 5.3f) * std::sin(t * 2.1f + 1)) * std::exp(-t * 0.9f);
        // Two filters in a row cut the highs more steeply than one. They also take away most of
        // the level, hence the factor of 6.
        float rumble = b.run(c.run(n.next(), Coeff(260)), Coeff(120)) * 6.f;
        s[i] = std::min(1.f, t * 30.f) * (0.5f * crack + roll * rumble);
    }
    Normalise(s, 0.85f);
    Fade(s, 0.002f, 0.6f);
    return s;
}

std::vector<float> Footstep() {
    auto s = Buffer(0.22f);
    Noise n(31);
    OnePole lp, hp;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        float env = std::exp(-t * 28) * (1 + 0.5f * std::sin(t * 180));
        float x = lp.run(n.next(), Coeff(1800));
        // Subtracting a low-passed copy leaves a high-pass, so what remains lies roughly between
        // 150 and 1800 Hz.
        s[i] = env * (x - hp.run(x, Coeff(150)));
    }
    Normalise(s, 0.35f);
    Fade(s);
    return s;
}

std::vector<float> Rain() {
    auto s = Buffer(4.f);
    Noise n(41);
    OnePole lp, hp;
    for (size_t i = 0; i < s.size(); ++i) {
        float x = lp.run(n.next(), Coeff(3500));
        s[i] = x - hp.run(x, Coeff(400));
    }
    // Crossfade the tail into the head so the loop has no seam.
    const size_t xf = SR / 2;
    // At i = 0 the head is wholly the tail's first sample, which is the one that followed the
    // sample about to become the last; the wrap therefore continues the same noise. By the end of
    // the half second the head is back to itself.
    for (size_t i = 0; i < xf; ++i) {
        float w = float(i) / xf;
        s[i] = s[i] * w + s[s.size() - xf + i] * (1 - w);
    }
    // Only after the blend has read the tail can it go, leaving 3.5 of the 4 seconds.
    s.resize(s.size() - xf);
    Normalise(s, 0.35f);
    return s;
}

// Adds a decaying tone; wraps past the end so looped music has no seam.
void Note(std::vector<float>& s, float start, float freq, float dur, float amp, float decay, bool wrap) {
    const size_t n = size_t(dur * SR), at = size_t(start * SR);
    // Samples are added, so notes may overlap. Without wrap the part past the end is dropped; with
    // it, the buffer must not be empty.
    for (size_t i = 0; i < n; ++i) {
        size_t k = at + i;
        if (k >= s.size()) {
            if (!wrap) break;
            k %= s.size();
        }
        float t = float(i) / SR;
        // Rises over 5 ms, decays, and is pulled to zero over the last 50 ms so a note cut by its
        // duration does not click.
        float env = std::min(1.f, t * 200.f) * std::exp(-t * decay) * std::min(1.f, (dur - t) * 20.f);
        float ph = 2 * kPi * freq * t;
        // A soft pluck: fundamental, a quiet octave and a touch of fifth.
        s[k] += amp * env * (std::sin(ph) + 0.25f * std::sin(2 * ph) * std::exp(-t * 3) + 0.08f * std::sin(3 * ph));
    }
}

// Note 69 is A at 440 Hz and 12 steps double the frequency, so 81 gives 880.
float Midi(int note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

std::vector<float> Coins() {
    auto s = Buffer(0.7f);
    // Three rising notes, staggered by 80 ms. The last ends at 0.66 s, inside the 0.7 s buffer, so
    // none needs wrapping.
    Note(s, 0.0f, Midi(88), 0.5f, 0.5f, 9, false);
    Note(s, 0.08f, Midi(93), 0.55f, 0.5f, 8, false);
    Note(s, 0.16f, Midi(100), 0.5f, 0.35f, 8, false);
    Normalise(s, 0.5f);
    Fade(s);
    return s;
}

std::vector<float> Bell() {
    auto s = Buffer(1.2f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        // The upper partial is not a whole multiple of the lower, which makes it sound like metal,
        // and it fades faster, so the ring ends on the plain tone.
        s[i] = std::exp(-t * 4) * (std::sin(2 * kPi * 1320 * t) + 0.5f * std::sin(2 * kPi * 3560 * t) * std::exp(-t * 6));
    }
    Normalise(s, 0.45f);
    Fade(s);
    return s;
}

std::vector<float> MenuMusic() {
    // Eight bars at 84 beats a minute: C, A minor, F, G, twice, with a pentatonic tune over
    // soft arpeggios. Tails wrap to the start so the loop is seamless.
    const float beat = 60.f / 84.f;
    // Eight bars of four beats. The buffer must be exactly this long, since its length is the
    // loop's.
    auto s = Buffer(beat * 32);
    const int chords[4][3] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}};
    for (int bar = 0; bar < 8; ++bar) {
        const int* c = chords[bar % 4];
        float t0 = bar * 4 * beat;
        // The chord's root, an octave down, held for the whole bar.
        Note(s, t0, Midi(c[0] - 12), beat * 4, 0.22f, 0.6f, true);
        // Entries are positions in the chord; adding 12 asks for the same position an octave
        // higher.
        const int pattern[8] = {0, 1, 2, 1, 0 + 12, 1, 2, 1};
        for (int k = 0; k < 8; ++k) {
            // In the C chord, entry 0 plays note 60, while entry 12 gives idx 0 and up 12 and
            // plays 72. The bar's last note begins at beat 3.5 and lasts 1.5 beats, so in the
            // final bar it wraps into the first beat.
            int idx = pattern[k] % 12, up = pattern[k] >= 12 ? 12 : 0;
            Note(s, t0 + k * beat * 0.5f, Midi(c[idx % 3] + 12 + up), beat * 1.5f, 0.11f, 2.5f, true);
        }
    }
    // One entry a beat, 32 to match the buffer; 0 is a rest.
    const int tune[32] = {76, 0, 79, 81, 79, 0, 76, 74, 72, 0, 74, 76, 74, 0, 0, 0,
                          72, 0, 69, 72, 74, 0, 76, 79, 76, 0, 74, 72, 74, 0, 0, 0};
    for (int k = 0; k < 32; ++k)
        if (tune[k]) Note(s, k * beat, Midi(tune[k]), beat * 1.8f, 0.16f, 1.8f, true);
    // No Fade follows, because it would put a dip at every repeat.
    Normalise(s, 0.42f);
    return s;
}

std::vector<float> AmbientLake() {
    const float seconds = 12.f;
    auto s = Buffer(seconds);
    Noise n(51);
    OnePole wind, wind2, lap;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        // Periodic in the loop length so the swell lines up at the seam.
        float swell = 0.55f + 0.45f * std::sin(2 * kPi * t / seconds * 2) * std::sin(2 * kPi * t / seconds * 3 + 0.7f);
        float w = wind2.run(wind.run(n.next(), Coeff(500)), Coeff(300)) * swell * 3.f;
        // The sine has a two-second period; keeping its positive half and raising it to the sixth
        // power leaves one short lap in each.
        float lapping = lap.run(n.next(), Coeff(900)) * std::pow(std::max(0.f, std::sin(2 * kPi * t * 0.5f)), 6.f) * 1.2f;
        s[i] = w + lapping;
    }
    const size_t xf = SR;
    // The same blend as in Rain, over one second, which leaves 11 of the 12 seconds.
    for (size_t i = 0; i < xf; ++i) {
        float w = float(i) / xf;
        s[i] = s[i] * w + s[s.size() - xf + i] * (1 - w);
    }
    s.resize(s.size() - xf);
    // Two birds, far off.
    Noise b(57);
    // The birds are added after the trim, so the blend does not touch them and the modulo uses the
    // final length. Each of the five calls is three chirps, shifted by up to 0.3 s either way.
    for (int k = 0; k < 5; ++k) {
        float at = 1.f + k * 2.1f + (b.next() * 0.3f);
        for (int chirp = 0; chirp < 3; ++chirp) {
            float f0 = 2600 + 500 * b.next();
            size_t start = size_t((at + chirp * 0.13f) * SR);
            for (size_t i = 0; i < size_t(0.08f * SR); ++i) {
                size_t idx = (start + i) % s.size();
                float t = float(i) / SR;
                // Half a sine, zero at both ends of the 80 ms, so a chirp needs no fade.
                float env = std::sin(kPi * t / 0.08f);
                s[idx] += 0.05f * env * std::sin(2 * kPi * (f0 + 9000 * t) * t);
            }
        }
    }
    Normalise(s, 0.35f);
    return s;
}

// An empty result means the name is unknown; Get relies on that. A new sound needs a line here and
// an entry in Names, or SynthesiseAll will not prepare it.
std::vector<float> Synthesise(const std::string& name) {
    if (name == "click") return Click();
    if (name == "plunk") return Plunk();
    if (name == "splash") return Splash(0.7f, 0.5f, 7);
    if (name == "splash_big") return Splash(1.4f, 1.f, 11);
    if (name == "reel") return Ratchet(0.5f, 28.f, 3200.f, 0.f, 13);
    if (name == "drag") return Ratchet(0.5f, 110.f, 2400.f, 0.6f, 19);
    if (name == "thunder") return Thunder();
    if (name == "footstep") return Footstep();
    if (name == "rain") return Rain();
    if (name == "coins") return Coins();
    if (name == "bell") return Bell();
    if (name == "ambient_lake") return AmbientLake();
    if (name == "menu_music") return MenuMusic();
    return {};
}

struct Store {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
};
Store& store() {
    // Built on the first call, which C++ makes thread-safe, so static objects elsewhere can use
    // the library during their own start-up.
    static Store s;
    return s;
}

}  // namespace

const std::vector<std::string>& AudioClipLibrary::Names() {
    static const std::vector<std::string> names = {"click", "plunk", "splash", "splash_big", "reel", "drag", "thunder",
                                                   "footstep", "rain", "coins", "bell", "ambient_lake", "menu_music"};
    return names;
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Get(const std::string& name) {
    {
        // Held only for the lookup, so a slow synthesis does not block other threads' requests.
        std::lock_guard lock(store().mutex);
        auto it = store().clips.find(name);
        if (it != store().clips.end()) return it->second;
    }
    auto samples = Synthesise(name);
    // Unknown names are not stored, so a clip registered later under that name is still found.
    if (samples.empty()) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kSampleRate;
    clip->samples = std::move(samples);
    std::lock_guard lock(store().mutex);
    // If another thread stored this name in the meantime, emplace keeps that entry and this copy
    // is dropped; all callers share one clip.
    return store().clips.emplace(name, std::move(clip)).first->second;
}

void AudioClipLibrary::SynthesiseAll() {
    for (const auto& n : Names()) Get(n);
}

void AudioClipLibrary::Register(std::shared_ptr<const AudioClip> clip) {
    if (!clip || clip->name.empty()) return;
    std::lock_guard lock(store().mutex);
    // The move takes place inside the assignment, after the key has been read from clip. Anyone
    // holding the replaced clip keeps it alive until they let go.
    store().clips[clip->name] = std::move(clip);
}

}  // namespace lakeside
