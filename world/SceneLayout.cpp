/*
 * Reads a scene layout from JSON, rejects values the terrain formulas cannot work with, and
 * answers questions about the shape of the land. The queries build on each other: ShoreRadius
 * gives the outline, ShoreDistance adds wobble and islands to it, and GroundHeight and ShorePoint
 * work from that signed distance. Nothing is stored between calls; the noise is hashed from
 * position and seed, so the same layout gives the same ground each time.
 */
#include "world/SceneLayout.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/ContentError.h"
#include "platform/json/JsonCodec.h"

namespace lakeside {

namespace {

// Eases from 0 to 1 with zero slope at both ends, so joined stretches meet without a crease. Input
// outside 0 to 1 is clamped, which lets callers pass raw ratios.
float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3 - 2 * t);
}

// Negative coordinates and overflow are fine here: unsigned arithmetic wraps by definition.
uint32_t Hash(int x, int z, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Keeps 24 bits, which a float holds exactly, and maps 0 to -1 and the largest value to 1.
float Lattice(int x, int z, int seed) { return float(Hash(x, z, seed) & 0xffffff) / float(0xffffff) * 2.f - 1.f; }

// Smooth value noise in -1..1 with features about 1/frequency metres apart.
float Noise(float x, float z, float frequency, int seed) {
    x *= frequency;
    z *= frequency;
    // Floor, not a plain cast, so that -0.3 falls in cell -1 with fraction 0.7; truncating would
    // give cell 0 and a negative fraction.
    int ix = int(std::floor(x)), iz = int(std::floor(z));
    float fx = Smooth(x - ix), fz = Smooth(z - iz);
    float a = Lattice(ix, iz, seed), b = Lattice(ix + 1, iz, seed);
    float c = Lattice(ix, iz + 1, seed), d = Lattice(ix + 1, iz + 1, seed);
    // Blends the two corners along x at each z edge, then blends those two results along z.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

bool ColorOk(const std::vector<float>& c) {
    if (c.size() < 3 || c.size() > 4) return false;
    for (float v : c)
        if (!(v >= 0 && v <= 1)) return false;
    return true;
}

}  // namespace

Color SceneLayout::ToColor(const std::vector<float>& rgb, Color fallback) {
    if (!ColorOk(rgb)) return fallback;
    return Color(rgb[0], rgb[1], rgb[2], rgb.size() > 3 ? rgb[3] : 1.f);
}

SceneLayout SceneLayout::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    SceneLayout layout;
    try {
        layout = json::FromText<SceneLayout>(ss.str());
    } catch (const std::exception& e) {
        // Parser errors are rethrown with the path, so the caller sees a single error type that
        // names the file.
        throw ContentError(path + ": " + e.what());
    }
    if (std::string why = layout.Problem(); !why.empty()) throw ContentError(path + ": " + why);
    return layout;
}

std::string SceneLayout::Problem() const {
    if (shoreRadii.size() < 3) return "shoreRadii needs at least 3 radii";
    // The test is written as a negated range so that NaN fails it too. With a terrainSize of 300,
    // a radius must be below 135.
    for (float r : shoreRadii)
        if (!(r >= 15 && r < terrainSize * 0.45f)) return "shoreRadii must lie between 15 m and the terrain's edge";
    if (!(terrainSize >= 50 && terrainSize <= 2000)) return "terrainSize must be 50 to 2000 m";
    if (terrainResolution < 17 || terrainResolution > 1025) return "terrainResolution must be 17 to 1025";
    // GroundHeight divides by all three of these.
    if (!(shelfWidth > 0 && dropWidth > 0 && deepRamp > 0)) return "shelfWidth, dropWidth and deepRamp must be positive";
    if (!(shelfDepth > 0 && shelfDepth <= dropDepth && dropDepth <= maxDepth)) return "depths must grow: shelfDepth <= dropDepth <= maxDepth";
    if (!(bedNoise >= 0 && roughness >= 0 && bankSlope > 0)) return "bedNoise, roughness and bankSlope must not be negative";
    for (const auto* c : {&look.grass, &look.bark, &look.pine, &look.leaf, &look.reed, &look.rock, &look.waterShallow,
                          &look.waterDeep, &look.skyTop, &look.skyHorizon, &look.ambient})
        if (!ColorOk(*c)) return "colours are 3 or 4 numbers from 0 to 1";
    if (look.dayColors.size() != 3) return "dayColors needs one colour per day stage (3)";
    for (const auto& c : look.dayColors)
        if (!ColorOk(c)) return "colours are 3 or 4 numbers from 0 to 1";
    if (!(look.fogDensity >= 0 && look.fogDensity < 1)) return "fogDensity must be 0 to 1";
    if (vegetation.trees < 0 || vegetation.trees > 2000 || vegetation.reedClumps < 0 || vegetation.reedClumps > 500 ||
        vegetation.rocks < 0 || vegetation.rocks > 500 || vegetation.lilies < 0 || vegetation.lilies > 500 ||
        vegetation.bushes < 0 || vegetation.bushes > 1000)
        return "vegetation counts must be 0 to a few hundred";
    if (spawn.back < 0.5f) return "the spawn point must stand on the bank (back >= 0.5 m)";
    if (!(jetty.length > 0 && jetty.width > 0)) return "the jetty needs a length and a width";
    for (const auto& stage : landingStages) {
        if (stage.boat != "rowing" && stage.boat != "motor" && stage.boat != "premium")
            return "a landing stage's boat is \"rowing\", \"motor\" or \"premium\"";
        if (!(stage.length >= 3 && stage.length <= 30)) return "a landing stage is 3 to 30 m long";
    }
    return {};
}

float SceneLayout::ShoreRadius(float angle) const {
    // Periodic Catmull-Rom through the authored radii.
    const int n = int(shoreRadii.size());
    float u = angle / (2 * Mathf::PI) * n;
    // Wraps the position into one turn, also for the negative angles atan2 returns. With 4 radii,
    // -90 degrees gives u = -1, which becomes 3, the same as 270 degrees.
    u -= std::floor(u / n) * n;
    int i = int(std::floor(u));
    float t = u - i;
    // The double modulo keeps neighbours in range across the seam: with n = 4, index -1 reads
    // radius 3 and index 5 reads radius 1.
    auto at = [&](int k) { return shoreRadii[size_t(((k % n) + n) % n)]; };
    float p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

float SceneLayout::ShoreDistance(float x, float z) const {
    // Positions are (x, z) pairs, so the y of a Vector2 holds z.
    float dx = x - lakeCenter.x, dz = z - lakeCenter.y;
    float dist = std::sqrt(dx * dx + dz * dz);
    // A little wobble keeps the bank from looking drawn with compasses.
    float r = ShoreRadius(std::atan2(dz, dx)) + roughness * 2.f * Noise(x, z, 0.05f, seed + 7);
    // Measured along the ray from the lake's centre, so it only approximates the nearest distance
    // where the shore bends sharply.
    float s = r - dist;
    for (const Island& is : islands) {
        float ix = x - is.center.x, iz = z - is.center.y;
        // Inside an island its term is negative and wins the minimum, turning that spot into land;
        // just outside, the island's edge counts as the nearest shore.
        s = std::min(s, std::sqrt(ix * ix + iz * iz) - is.radius);
    }
    return s;
}

float SceneLayout::GroundHeight(float x, float z) const {
    float s = ShoreDistance(x, z);
    // With the default sizes, 2.5 m out is 0.15 m deep on the shelf, 7.5 m out is 1.65 m on the
    // drop-off, and 17 m out is 5 m on the ramp before bed noise.
    if (s > 0) {
        float depth;
        if (s < shelfWidth) {
            depth = shelfDepth * s / shelfWidth;
        } else if (s < shelfWidth + dropWidth) {
            depth = shelfDepth + (dropDepth - shelfDepth) * Smooth((s - shelfWidth) / dropWidth);
        } else {
            float u = (s - shelfWidth - dropWidth) / deepRamp;
            depth = dropDepth + (maxDepth - dropDepth) * Smooth(u);
            // Humps and holes on the bed, never up into the shallows.
            depth += bedNoise * Smooth(u * 2) * Noise(x, z, 0.06f, seed + 3);
        }
        return -depth;
    }
    float t = -s;
    // The bank climbs by bankSlope for 12 m and then by 2 cm per metre. With the default slope
    // that is 1 m high at 12 m back and 1.2 m at 22 m. The 4 cm base lifts it clear of the water
    // at the edge.
    float h = 0.04f + bankSlope * std::min(t, 12.f) + 0.02f * std::max(0.f, t - 12.f);
    // The noise scales the hills by 0.2 to 1.2, so they vary in height without turning into
    // hollows.
    float hills = hillHeight * Smooth((t - hillStart) / hillWidth) * (0.7f + 0.5f * Noise(x, z, 0.012f, seed + 11));
    float bumps = roughness * Smooth(t / 6) * (Noise(x, z, 0.08f, seed + 5) + 0.5f * Noise(x, z, 0.2f, seed + 9));
    for (const Island& is : islands) {
        float ix = x - is.center.x, iz = z - is.center.y;
        float d = std::sqrt(ix * ix + iz * iz);
        if (d < is.radius) h += is.height * Smooth(1 - d / is.radius);
    }
    // Dips take away at most half of the bank's height, so roughness cannot pull the bank below
    // water level.
    return h + hills + std::max(bumps, -0.5f * h);
}

Vector2 SceneLayout::ShorePoint(float angleDegrees, float back) const {
    float a = angleDegrees * Mathf::Deg2Rad;
    Vector2 dir(std::cos(a), std::sin(a));
    // Walk out from the centre to the first dry ground, so wobble and islands are respected.
    float r = ShoreRadius(a) - 10;
    // Starts 10 m inside the smooth outline and steps 10 cm at a time, at most 40 m. If the start
    // is already dry, as on an island, the walk ends there at once.
    for (int i = 0; i < 400 && ShoreDistance(lakeCenter.x + dir.x * r, lakeCenter.y + dir.y * r) > 0; ++i) r += 0.1f;
    return lakeCenter + dir * (r + back);
}

}  // namespace lakeside
