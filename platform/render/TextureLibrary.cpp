/*
 * Paints textures from code and hands out shared copies by name. Get checks the name against
 * Names, then looks in a locked cache; on a miss Build picks a painter and Paint runs it once per
 * pixel. Most painters blend two colours by noise from Fbm and TileNoise, which rest on Hash and
 * fixed seeds, so results repeat. A new texture needs an entry in both Names and Build, since Get
 * returns null for a name that either one lacks.
 */
#include "platform/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "platform/engine/Math.h"

namespace lakeside {

namespace {

// The unsigned casts make overflow wrap in a defined way, so negative coordinates are fine and the
// same input gives the same bits.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Value noise on a lattice of `period` cells that wraps, so textures tile without seams.
float TileNoise(float x, float y, int period, uint32_t seed) {
    // Floor rather than a plain cast keeps fx and fy in 0..1 for negative coordinates too.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int ix, int iy) {
        // The remainder of a negative number is negative in C++, hence the second step: with
        // period 8, -1 becomes -1 + 8 = 7, and 8 becomes 0, so the last cell joins the first.
        ix = ((ix % period) + period) % period;
        iy = ((iy % period) + period) % period;
        return (Hash(ix, iy, seed) & 0xffff) / 65535.f;
    };
    // This curve is flat at 0 and 1, which hides creases along the lattice lines.
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    float u = s(fx), v = s(fy);
    return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}

// Sums octaves of halving strength and doubling frequency. The period doubles together with the
// coordinates, so each octave still wraps over u and v from 0 to 1. Dividing by the summed
// weights, 0.5 + 0.25 + 0.125 = 0.875 for three octaves, keeps the result in 0..1. At least one
// octave is needed, or this divides zero by zero.
float Fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * TileNoise(u * period, v * period, period, seed + o * 17);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

using Painter = std::function<Color(float u, float v)>;

std::shared_ptr<Texture> Paint(const std::string& name, int size, const Painter& p, bool repeat = true) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = t->height = size;
    t->repeat = repeat;
    t->rgba.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres: a size of 4 gives 0.125, 0.375, 0.625 and 0.875.
            Color c = p((x + 0.5f) / size, (y + 0.5f) / size);
            uint8_t* px = &t->rgba[(size_t(y) * size + x) * 4];
            // Clamping must come before the cast because some painters exceed 1, such as grass
            // with 1.05. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
            px[0] = static_cast<uint8_t>(Mathf::Clamp01(c.r) * 255.f + 0.5f);
            px[1] = static_cast<uint8_t>(Mathf::Clamp01(c.g) * 255.f + 0.5f);
            px[2] = static_cast<uint8_t>(Mathf::Clamp01(c.b) * 255.f + 0.5f);
            px[3] = static_cast<uint8_t>(Mathf::Clamp01(c.a) * 255.f + 0.5f);
        }
    return t;
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, Mathf::Clamp01(t)); }

// All skies share the same seeds and so the same cloud shapes; cover and tint make the difference.
std::shared_ptr<Texture> Sky(const std::string& name, float cover, Color cloud) {
    return Paint(name, 256, [=](float u, float v) {
        // With n = 0.5, cover 0.18 gives (0.5 - 0.615 - 0.1) * 3, below zero and fully clear,
        // while 0.97 gives about 1.13, clamped to opaque.
        float n = Fbm(u, v, 4, 5, 901);
        // Cover shifts the threshold: clear skies keep a few wisps, storms are solid.
        float a = Mathf::Clamp01((n - (1.f - cover) * 0.75f - 0.1f) * 3.f);
        float shade = 0.8f + 0.2f * Fbm(u, v, 8, 3, 77);
        return Color(cloud.r * shade, cloud.g * shade, cloud.b * shade, a);
    });
}

std::shared_ptr<Texture> Build(const std::string& name) {
    if (name == "white") return Paint(name, 4, [](float, float) { return Color(1, 1, 1, 1); });
    if (name == "checker")
        return Paint(name, 64, [](float u, float v) {
            // Eight squares each way, 8 pixels wide. At u = 0.3, v = 0.1 the sum is 2 + 0, even,
            // so the square is light.
            bool on = (int(u * 8) + int(v * 8)) % 2 == 0;
            return on ? Color(0.9f, 0.9f, 0.9f) : Color(0.55f, 0.55f, 0.55f);
        });
    if (name == "grass")
        return Paint(name, 128, [](float u, float v) {
            // The blade noise varies eight times faster across than down, which stretches it into
            // upright streaks.
            float n = Fbm(u, v, 8, 4, 11), blades = TileNoise(u * 64, v * 8, 64, 12);
            return Mix(Color(0.78f, 0.86f, 0.62f), Color(1.05f, 1.1f, 0.9f), n * 0.7f + blades * 0.3f);
        });
    if (name == "sand")
        return Paint(name, 128, [](float u, float v) {
            float n = Fbm(u, v, 16, 3, 21);
            return Mix(Color(0.86f, 0.8f, 0.66f), Color(1.0f, 0.96f, 0.86f), n);
        });
    if (name == "rock")
        return Paint(name, 128, [](float u, float v) {
            float n = Fbm(u, v, 4, 5, 31);
            return Mix(Color(0.5f, 0.5f, 0.52f), Color(0.85f, 0.84f, 0.8f), n);
        });
    if (name == "bark")
        return Paint(name, 128, [](float u, float v) {
            float streak = TileNoise(u * 32, v * 2, 32, 41), n = Fbm(u, v, 8, 3, 42);
            return Mix(Color(0.3f, 0.2f, 0.13f), Color(0.55f, 0.4f, 0.28f), streak * 0.6f + n * 0.4f);
        });
    if (name == "leaves")
        return Paint(name, 128, [](float u, float v) {
            float n = Fbm(u, v, 8, 4, 51);
            return Mix(Color(0.55f, 0.75f, 0.45f), Color(1.05f, 1.15f, 0.85f), n);
        });
    if (name == "wood")
        return Paint(name, 128, [](float u, float v) {
            // Without the noise this gives 12 full light and dark bands from top to bottom; the
            // noise bends them. The sine is moved from -1..1 to 0..1 for mixing.
            float rings = 0.5f + 0.5f * std::sin((v * 24 + Fbm(u, v, 4, 3, 61) * 6) * Mathf::PI);
            return Mix(Color(0.55f, 0.38f, 0.22f), Color(0.78f, 0.6f, 0.4f), rings);
        });
    if (name == "reed")
        return Paint(name, 64, [](float u, float v) {
            float s = TileNoise(u * 16, v * 1, 16, 71);
            return Mix(Color(0.55f, 0.6f, 0.3f), Color(0.8f, 0.8f, 0.5f), s);
        });
    if (name == "water")
        return Paint(name, 128, [](float u, float v) {
            float n = Fbm(u, v, 8, 4, 81);
            return Color(0.85f + 0.15f * n, 0.9f + 0.1f * n, 1.f, 1.f);
        });
    if (name == "soft")
        return Paint(name, 64, [](float u, float v) {
            // Doubling the distance puts 1 at the middle of each edge, so alpha reaches zero there
            // and stays zero in the corners.
            float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.f;
            float a = Mathf::Clamp01(1.f - d);
            return Color(1, 1, 1, a * a * (3 - 2 * a));
        }, false);
    if (name == "drop")
        return Paint(name, 32, [](float u, float v) {
            // Alpha falls to zero a sixth of the width from the centre line and grows from top to
            // bottom.
            float a = Mathf::Clamp01(1.f - std::fabs(u - 0.5f) * 6.f) * v;
            return Color(0.85f, 0.9f, 1.f, a);
        }, false);
    // The cover values here are repeated in CloudCover, so change both together.
    if (name == "sky/clear") return Sky(name, 0.18f, Color(1, 1, 1));
    if (name == "sky/cloudy") return Sky(name, 0.55f, Color(0.97f, 0.97f, 0.98f));
    if (name == "sky/rain") return Sky(name, 0.85f, Color(0.62f, 0.65f, 0.7f));
    if (name == "sky/storm") return Sky(name, 0.97f, Color(0.36f, 0.38f, 0.43f));
    return nullptr;
}

}  // namespace

const std::vector<std::string>& TextureLibrary::Names() {
    static const std::vector<std::string> names = {"white", "checker", "grass", "sand", "rock", "bark",
                                                   "leaves", "wood", "reed", "water", "soft", "drop",
                                                   "sky/clear", "sky/cloudy", "sky/rain", "sky/storm"};
    return names;
}

bool TextureLibrary::Known(const std::string& name) {
    const auto& n = Names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

std::shared_ptr<const Texture> TextureLibrary::Get(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Texture>> cache;
    // Tested before the cache is touched, so unknown names never add entries.
    if (!Known(name)) return nullptr;
    std::lock_guard lock(mutex);
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    // Painting happens with the lock held: a second thread asking for the same name waits and gets
    // the finished texture instead of painting it again.
    return cache.emplace(name, Build(name)).first->second;
}

float TextureLibrary::CloudCover(const std::string& sky) {
    if (sky == "sky/clear") return 0.18f;
    if (sky == "sky/cloudy") return 0.55f;
    if (sky == "sky/rain") return 0.85f;
    if (sky == "sky/storm") return 0.97f;
    return 0;
}

}  // namespace lakeside
