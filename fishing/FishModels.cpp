/*
 * Builds fish as vertex-coloured meshes from a species' look and publishes them by model name,
 * with side-view icons. RegisterAll drives it: Build makes a mesh per weight class for
 * MeshLibrary, and Icon then looks the middle class up there and turns it. Inside Build, Body
 * turns a position along the fish and an angle around it into a surface point, SkinColor paints
 * it, and fins, eyes and barbels are placed from the same profile. Meshes have unit length: snout
 * at z = 0.5, tail at z = -0.5, y up, x across.
 */
#include "fishing/FishModels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshLibrary.h"

namespace lakeside {

namespace {

// Rings lie 0.988 / 71 = 0.0139 apart in u, so at least one falls inside the 0.024 wide gill line
// in SkinColor; below about 42 rings the line could slip between two of them. The winding check in
// Build also reads rings 10 and 11.
constexpr int kRings = 72;   // along the body
constexpr int kSides = 44;   // around it; fine enough for spots and scales as vertex colours
constexpr float kTailLength = 0.2f;

// Silhouette of a body kind. Depths are fractions of the greatest depth.
struct Shape {
    float deepest;      // where the body is deepest, 0 snout .. 1 tail root
    float snout;        // depth at the snout
    float peduncle;     // depth at the tail root
    float fall;         // how long the depth holds behind the deepest point (<1 holds longer)
    float topShare;     // share of the depth above the mid line
    float width;        // half width over half depth
    float tailLength;   // of the whole length
    float tailSpan;     // tail height over body depth
    // Chooses the tail outline in Build: two pointed lobes with a notch, or one rounded edge.
    bool forked;
};

// The values follow the field order of Shape, so reordering the fields silently changes each body.
// A name that matches no row gets the last one. Build compares the same names again for fins, eyes
// and barbels, so a new kind needs entries there too.
Shape ShapeOf(const std::string& body) {
    if (body == "deep") return {0.42f, 0.22f, 0.16f, 1.1f, 0.56f, 0.34f, 0.2f, 0.95f, true};
    if (body == "slender") return {0.62f, 0.16f, 0.45f, 0.55f, 0.5f, 0.62f, 0.16f, 1.3f, true};
    if (body == "torpedo") return {0.42f, 0.28f, 0.34f, 1.0f, 0.52f, 0.55f, 0.18f, 1.2f, false};
    if (body == "perch") return {0.36f, 0.24f, 0.26f, 1.0f, 0.6f, 0.45f, 0.17f, 1.1f, true};
    if (body == "catfish") return {0.16f, 0.55f, 0.28f, 0.85f, 0.48f, 0.95f, 0.09f, 1.0f, false};
    if (body == "round") return {0.42f, 0.32f, 0.34f, 1.0f, 0.55f, 0.55f, 0.18f, 1.05f, true};
    return {0.4f, 0.24f, 0.26f, 1.0f, 0.54f, 0.48f, 0.19f, 1.1f, true};  // fusiform
}

// Smoothstep between two edges that must differ. The edges may be given in descending order:
// Smooth(-0.05, -0.6, v) is 0 at v = -0.05 and rises to 1 at v = -0.6, which is how the belly
// blend works.
float Smooth(float e0, float e1, float x) {
    float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Repeatable pseudo-random value from 0 to 1 for a grid cell, so rebuilding a look gives the same
// markings. The salt separates independent draws for one cell. Unsigned arithmetic makes negative
// cell numbers and overflow wrap in a defined way.
float Hash(int a, int b, int salt) {
    uint32_t h = uint32_t(a) * 73856093u ^ uint32_t(b) * 19349663u ^ uint32_t(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffff) / float(0xffffff);
}

// Blends the hashes of the four surrounding grid corners. floor rather than a plain cast keeps
// cells continuous below zero, and easing fx and fy hides creases at the cell borders.
float ValueNoise(float x, float y, int salt) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Hash(ix, iy, salt), b = Hash(ix + 1, iy, salt), c = Hash(ix, iy + 1, salt), d = Hash(ix + 1, iy + 1, salt);
    return Mathf::Lerp(Mathf::Lerp(a, b, fx), Mathf::Lerp(c, d, fx), fy);
}

// Clamps t, so callers may pass a weight beyond 0 to 1, and sets alpha to 1 whatever the inputs
// hold.
Color Mix(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
}

Color Scale(const Color& c, float k) { return Color(std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), 1); }

struct Palette {
    Color back, flank, belly, fins, mark;
};

// The body profile along its length and the surface point of (u along, angle around).
struct Body {
    Shape s;
    float halfDepth;  // half of the greatest depth
    float zTail;      // z of the tail root

    // The body takes up the length in front of the tail fin. With tailLength 0.2, u = 0 gives z =
    // 0.5 and u = 1 gives z = -0.3, leaving 0.2 for the fin down to -0.5.
    float Z(float u) const { return 0.5f - u * (1 - s.tailLength); }
    // Relative depth: a sine rise from the snout value to 1 at the deepest point, then a cosine
    // fall to the peduncle value. Both halves give 1 where they meet, so the outline has no step.
    float Depth(float u) const {
        if (u <= s.deepest) {
            float t = u / s.deepest;
            return s.snout + (1 - s.snout) * std::pow(std::sin(t * Mathf::PI * 0.5f), 0.75f);
        }
        float t = (u - s.deepest) / (1 - s.deepest);
        // The cosine can round to slightly below zero at the tail root, and pow of a negative base
        // with a fractional exponent would give NaN, hence the max.
        return s.peduncle + (1 - s.peduncle) * std::pow(std::max(0.f, std::cos(t * Mathf::PI * 0.5f)), s.fall);
    }
    float Top(float u) const { return 2 * halfDepth * Depth(u) * s.topShare; }
    float Bottom(float u) const { return 2 * halfDepth * Depth(u) * (1 - s.topShare); }
    // Flat-sided towards the tail, as fish are; catfish heads are broad.
    float Width(float u) const {
        // Of the shapes in ShapeOf, the catfish alone is wider than 0.9. Its factor runs from 1.25
        // at the snout to 0.65 at the tail root, the others' from 1 to 0.45.
        float head = s.width > 0.9f ? 1.25f - 0.6f * u : 1.f - 0.55f * std::pow(u, 1.4f);
        return halfDepth * Depth(u) * s.width * head;
    }
    // Each cross-section is two half ellipses sharing one width, the upper with height Top and the
    // lower with height Bottom. Angle 0 is the +x flank and a quarter turn is the back.
    Vector3 Point(float u, float angle) const {
        float c = std::cos(angle), sn = std::sin(angle);
        float y = sn >= 0 ? sn * Top(u) : sn * Bottom(u);
        return Vector3(c * Width(u), y, Z(u));
    }
};

// Flank colour with the species' markings, at a surface point. v runs -1 (belly) .. 1 (back).
Color SkinColor(const GameFish::Look& look, const Palette& p, const Body& b, float u, float v, const Vector3& pos) {
    Color c = v >= 0 ? Mix(p.flank, p.back, Smooth(0.05f, 0.75f, v)) : Mix(p.flank, p.belly, Smooth(-0.05f, -0.6f, v));
    const float side = pos.x >= 0 ? 1.f : -1.f;
    // Dividing by the body depth keeps the number of marking rows alike on slim and deep fish; the
    // lower bound keeps the divisor away from zero.
    const float zc = pos.z, yc = pos.y / std::max(0.02f, b.halfDepth * 2);  // depth-relative height
    float m = 0;
    const std::string& k = look.marking;
    if (k == "bars") {
        // Dark vertical bands narrowing towards the belly.
        float along = (u - 0.22f) / 0.62f;
        if (along > 0 && along < 1 && v > -0.45f) {
            // Bands are centred on whole values of ph, and d is the distance to the nearest one. u
            // = 0.22 to 0.84 maps to 0 to 6, giving five full bands and a half band at each end.
            float ph = along * 6.f;
            float d = std::fabs(ph - std::round(ph));
            // The half width grows from 0.16 at v = -0.45 to 0.30 at v = 0.75, in units of the
            // band spacing.
            float w = 0.16f + 0.14f * Mathf::Clamp01((v + 0.45f) / 1.2f);
            m = 1 - Smooth(w * 0.6f, w, d);
        }
    } else if (k == "spots") {
        float cell = 0.055f;
        float gx = zc / cell, gy = yc / 0.28f;
        int ix = int(std::floor(gx)), iy = int(std::floor(gy));
        // A spot can reach over its cell border, so the neighbouring cells are tested too; looking
        // at the point's own cell alone would cut spots off along the grid lines.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                int cx = ix + dx, cy = iy + dy;
                // The centre stays between 0.2 and 0.8 of its cell, which keeps spots irregular
                // but spread out. Different salts per flank stop the two sides from mirroring each
                // other.
                float jx = cx + 0.2f + 0.6f * Hash(cx, cy, side > 0 ? 1 : 2);
                float jy = cy + 0.2f + 0.6f * Hash(cx, cy, side > 0 ? 3 : 4);
                // Offsets are turned back from cell units into mesh units, so spots stay round
                // although the cells are not square.
                float ddx = (gx - jx) * cell, ddy = (gy - jy) * 0.28f * b.halfDepth * 2;
                float r = 0.013f + 0.006f * Hash(cx, cy, 9);
                m = std::max(m, 1 - Smooth(r * 0.7f, r, std::sqrt(ddx * ddx + ddy * ddy)));
            }
        // Keeps the head and the lower belly free of spots.
        if (u < 0.12f || v < -0.55f) m = 0;
    } else if (k == "stripe") {
        // A band along the lateral line.
        if (u > 0.12f) m = 1 - Smooth(0.1f, 0.2f, std::fabs(v - 0.05f));
        m *= Smooth(0.12f, 0.22f, u);
    } else if (k == "mottled") {
        // Coarse and fine noise weighted 0.65 and 0.35, so the sum stays within 0 to 1. The side *
        // 7 offset samples another area for the other flank.
        float n = ValueNoise(zc * 16, yc * 5 + side * 7, 5) * 0.65f + ValueNoise(zc * 34, yc * 11, 6) * 0.35f;
        m = Smooth(0.5f, 0.62f, n) * (1 - Smooth(-0.2f, -0.6f, v));
    } else if (k == "scales") {
        // A diamond net of scale edges, strongest on the flank.
        float cz = zc / 0.034f, cy = yc / 0.11f;
        // The sum and difference of the two coordinates are constant along the two diagonals, so
        // whole values of either draw crossing lines. The smaller distance gives the nearest edge.
        float a = cz + cy, bb = cz - cy;
        float ea = std::fabs(a - std::round(a)), eb = std::fabs(bb - std::round(bb));
        m = 0.55f * (1 - Smooth(0.08f, 0.22f, std::min(ea, eb))) * (1 - Smooth(0.3f, 0.95f, std::fabs(v)));
        if (u < 0.2f) m = 0;
    }
    // A marking name that matches no branch leaves m at 0, and the fish keeps its plain back,
    // flank and belly blend.
    c = Mix(c, p.mark, m);
    // The gill cover edge and a darker mouth make the head read as a head.
    if (std::fabs(u - 0.2f) < 0.012f && std::fabs(v) < 0.7f) c = Scale(c, 0.72f);
    // This reaches only the first ring, at u = 0.012, since the next one lies at about 0.026.
    if (u < 0.02f && std::fabs(v) < 0.25f) c = Scale(c, 0.45f);
    return c;
}

// Adds one flat fin as a thin double-sided fan around root. The fan needs an outline that is
// star-shaped from root, which every fin here is.
void AddFin(Mesh& m, const Vector3& root, const std::vector<Vector3>& outline, const Color& base, const Color& edge,
            const Vector3& across) {
    if (outline.size() < 2) return;
    // The direction must not be zero. It supplies the normals and the face offset directly, so a
    // tilted vector changes the lighting without bending the outline.
    const Vector3 n = glm::normalize(across);
    for (int face = 0; face < 2; ++face) {
        const float sgn = face == 0 ? 1.f : -1.f;
        const Vector3 off = n * (0.0012f * sgn);
        const uint32_t first = uint32_t(m.positions.size());
        m.positions.push_back(root + off);
        m.normals.push_back(n * sgn);
        m.colors.push_back(base);
        m.uvs.emplace_back(0, 0);
        for (const Vector3& p : outline) {
            m.positions.push_back(p + off);
            m.normals.push_back(n * sgn);
            float far = glm::length(p - root);
            // The edge colour is reached 1 / 12, about 0.083, from the root, so small fins stay
            // closer to the base colour.
            m.colors.push_back(Mix(base, edge, Mathf::Clamp01(far * 12)));
            m.uvs.emplace_back(0, 0);
        }
        // The fan stays open between the last and the first outline point. Callers put the root
        // between those two, at or inside the body, where no triangle is needed.
        for (uint32_t i = 0; i + 1 < outline.size(); ++i) {
            uint32_t a = first + 1 + i, bb = a + 1;
            // Winding follows the side the face looks at.
            Vector3 fn = glm::cross(outline[i] - root, outline[i + 1] - root);
            // Testing each triangle lets callers list the outline in either direction, which the
            // mirrored left and right fins depend on.
            bool agree = glm::dot(fn, n * sgn) >= 0;
            if (agree) m.indices.insert(m.indices.end(), {first, a, bb});
            else m.indices.insert(m.indices.end(), {first, bb, a});
        }
    }
}

// A thin tube along a polyline (barbels).
void AddTube(Mesh& m, const std::vector<Vector3>& path, float r0, float r1, const Color& c) {
    const int sides = 6;
    const uint32_t first = uint32_t(m.positions.size());
    for (size_t i = 0; i < path.size(); ++i) {
        // Needs at least two points, and neighbours must differ, or there is no direction to
        // normalise. The last point reuses the direction of the segment before it.
        Vector3 dir = glm::normalize(i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1]);
        // The helper axis changes for steep segments because a cross product with a nearly
        // parallel vector would be close to zero.
        Vector3 a = glm::normalize(glm::cross(dir, std::fabs(dir.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0)));
        Vector3 bb = glm::cross(dir, a);
        float r = r0 + (r1 - r0) * float(i) / float(path.size() - 1);
        for (int k = 0; k < sides; ++k) {
            float ang = 2 * Mathf::PI * k / sides;
            Vector3 n = a * std::cos(ang) + bb * std::sin(ang);
            m.positions.push_back(path[i] + n * r);
            m.normals.push_back(n);
            m.colors.push_back(c);
            m.uvs.emplace_back(0, 0);
        }
    }
    for (uint32_t i = 0; i + 1 < path.size(); ++i)
        for (uint32_t k = 0; k < uint32_t(sides); ++k) {
            uint32_t a = first + i * sides + k, bb = first + i * sides + (k + 1) % sides;
            uint32_t c2 = a + sides, d = bb + sides;
            m.indices.insert(m.indices.end(), {a, bb, c2, bb, d, c2});
        }
}

// Both spheres are flattened across the fish before being moved into place. The pupil is shifted
// outward by a quarter of the radius so that it shows in front of the iris, and side is 1 or -1 to
// pick that direction.
void AddEye(Mesh& m, const Vector3& at, float radius, float side) {
    Mesh iris = Mesh::Sphere(radius, 12);
    iris.SetColor(Color(0.86f, 0.74f, 0.42f));
    m.Append(iris, glm::translate(Matrix4(1.f), at) * glm::scale(Matrix4(1.f), Vector3(0.45f, 1, 1)));
    Mesh pupil = Mesh::Sphere(radius * 0.62f, 10);
    pupil.SetColor(Color(0.03f, 0.03f, 0.04f));
    m.Append(pupil, glm::translate(Matrix4(1.f), at + Vector3(side * radius * 0.25f, 0, radius * 0.05f)) *
                        glm::scale(Matrix4(1.f), Vector3(0.45f, 1, 1)));
}

}  // namespace

// Takes six hex digits with or without a leading '#': "#4a7b2c" gives 74, 123 and 44 over 255,
// about 0.29, 0.48 and 0.17. Another length, or a character that stops the parse early, gives the
// fallback, so an empty tint is allowed.
Color FishModels::ParseColor(const std::string& tint, Color fallback) {
    std::string hex = !tint.empty() && tint[0] == '#' ? tint.substr(1) : tint;
    if (hex.size() != 6) return fallback;
    char* end = nullptr;
    unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    if (!end || *end != '\0') return fallback;
    return Color(((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f, 1);
}

// Makes heavier classes deeper for the same length. With three classes the factors are 0.86, 1 and
// 1.14; a single class keeps the plain proportions.
float FishModels::DepthFactor(int weightClass, int classCount) {
    if (classCount <= 1) return 1.f;
    float t = Mathf::Clamp01(float(weightClass) / float(classCount - 1));
    return 0.86f + 0.28f * t;
}

Mesh FishModels::Build(const GameFish::Look& look, int weightClass, int classCount) {
    const Palette p{ParseColor(look.back, Color(0.29f, 0.35f, 0.23f)), ParseColor(look.flank, Color(0.72f, 0.74f, 0.66f)),
                    ParseColor(look.belly, Color(0.93f, 0.93f, 0.88f)), ParseColor(look.fins, Color(0.6f, 0.54f, 0.44f)),
                    ParseColor(look.markingColor, Color(0.19f, 0.22f, 0.16f))};
    // A ratio of zero or less counts as missing and becomes 4. With ratio 4 and factor 1 the
    // greatest depth is 0.25 and halfDepth 0.125.
    const float ratio = std::clamp(look.lengthToDepth > 0 ? look.lengthToDepth : 4.f, 1.5f, 12.f);
    Body b{ShapeOf(look.body), 0, 0};
    b.halfDepth = 0.5f / ratio * DepthFactor(weightClass, classCount);
    // Z depends on the shape alone, so it can be called while zTail is still unset.
    b.zTail = b.Z(1);

    Mesh body;
    // Rings from the snout (u = 0) to the tail root (u = 1); a tip vertex closes each end.
    for (int r = 0; r < kRings; ++r) {
        // Rings start at 0.012 rather than 0, leaving room for the nose vertex at z = 0.5 in front
        // of the first ring.
        float u = 0.012f + (1 - 0.012f) * float(r) / float(kRings - 1);
        for (int k = 0; k < kSides; ++k) {
            float ang = 2 * Mathf::PI * k / kSides;
            Vector3 pos = b.Point(u, ang);
            float v = std::sin(ang);
            body.positions.push_back(pos);
            body.colors.push_back(SkinColor(look, p, b, u, v, pos));
            body.uvs.emplace_back(float(k) / kSides, u);
        }
    }
    const uint32_t nose = uint32_t(body.positions.size());
    body.positions.emplace_back(0, b.Point(0.012f, Mathf::PI * 0.5f).y * 0.2f, 0.5f);
    body.colors.push_back(Scale(p.flank, 0.5f));
    body.uvs.emplace_back(0, 0);
    const uint32_t rear = uint32_t(body.positions.size());
    body.positions.emplace_back(0, 0, b.zTail - 0.004f);
    body.colors.push_back(p.fins);
    body.uvs.emplace_back(0, 1);
    for (uint32_t r = 0; r + 1 < uint32_t(kRings); ++r)
        for (uint32_t k = 0; k < uint32_t(kSides); ++k) {
            // The modulo joins the last column to the first, so the seam shares vertices and its
            // normals come out smooth.
            uint32_t a = r * kSides + k, bb = r * kSides + (k + 1) % kSides, c = a + kSides, d = bb + kSides;
            body.indices.insert(body.indices.end(), {a, bb, c, bb, d, c});
        }
    const uint32_t last = uint32_t(kRings - 1) * kSides;
    for (uint32_t k = 0; k < uint32_t(kSides); ++k) {
        uint32_t k1 = (k + 1) % kSides;
        body.indices.insert(body.indices.end(), {nose, k1, k});
        body.indices.insert(body.indices.end(), {rear, last + k, last + k1});
    }
    // The rings run so that the first winding faces outward; check once and flip if not.
    {
        // Vertex 0 of a ring lies on the +x flank, so its x and y point outward. Angles run
        // counter-clockwise about +z while rings step towards -z, so the test comes out negative
        // and the swap runs. The caps are wound like the sides and must stay so, since they are
        // flipped along with them.
        Vector3 a = body.positions[kSides * 10], bb = body.positions[kSides * 10 + 1], c = body.positions[kSides * 11];
        Vector3 n = glm::cross(bb - a, c - a);
        if (glm::dot(n, Vector3(a.x, a.y, 0)) < 0)
            for (size_t i = 0; i + 2 < body.indices.size(); i += 3) std::swap(body.indices[i + 1], body.indices[i + 2]);
    }
    // Done before the fins are added: body vertices were pushed without normals, while fins and
    // barbels bring their own, which must stay aligned with their positions.
    body.RecalculateNormals();

    Mesh m = body;
    const Shape& s = b.s;
    const Color fin = p.fins, finEdge = Scale(p.fins, 0.8f);
    const float H = b.halfDepth * 2;  // greatest depth
    // The small inset sinks fin bases below the skin, so no gap shows between fin and body.
    auto top = [&](float u) { return Vector3(0, b.Top(u) - 0.004f, b.Z(u)); };
    auto bottom = [&](float u) { return Vector3(0, -b.Bottom(u) + 0.004f, b.Z(u)); };
    const Vector3 side(1, 0, 0);

    // A fin standing on the back or hanging from the belly between u0 and u1.
    auto median = [&](float u0, float u1, float height, float lean, bool up, int spines, const Color& c0, const Color& c1) {
        Vector3 a = up ? top(u0) : bottom(u0), e = up ? top(u1) : bottom(u1);
        float dir = up ? 1.f : -1.f;
        std::vector<Vector3> outline{a};
        // With 5 spines there are 10 steps: even points are spine tips and odd ones notches.
        // Without spines two steps are enough for a plain fin.
        int steps = std::max(2, spines * 2);
        for (int i = 0; i <= steps; ++i) {
            float t = float(i) / float(steps);
            float u = u0 + (u1 - u0) * (t * 0.85f + 0.15f * lean);
            Vector3 base = up ? top(u) : bottom(u);
            // The height is a share of the greatest depth and falls to 40 percent at the rear. The
            // first perch dorsal at H = 0.25 goes from 0.155 down to 0.062.
            float h = height * H * (1 - t * 0.6f);
            if (spines > 0 && (i % 2 == 1)) h *= 0.62f;  // the notches between spines
            outline.push_back(base + Vector3(0, dir * h, -(u1 - u0) * 0.25f * t));
        }
        outline.push_back(e);
        Vector3 root = (a + e) * 0.5f;
        AddFin(m, root, outline, c0, c1, side);
    };

    const std::string& kind = look.body;
    // Dorsal fins.
    if (kind == "perch") {
        median(0.24f, 0.46f, 0.62f, 0.f, true, 5, fin, Scale(p.mark, 0.9f));  // spiny first dorsal
        median(0.5f, 0.7f, 0.45f, 0.f, true, 0, fin, finEdge);
    } else if (kind == "slender") {
        median(0.7f, 0.88f, 0.55f, 0.f, true, 0, fin, finEdge);  // set far back, like a pike's
    } else if (kind == "catfish") {
        median(0.2f, 0.26f, 0.3f, 0.f, true, 0, fin, finEdge);
    } else if (kind == "round") {
        median(0.34f, 0.74f, 0.38f, 0.f, true, 0, fin, finEdge);  // long carp dorsal
    } else if (kind == "torpedo") {
        median(0.36f, 0.52f, 0.5f, 0.f, true, 0, fin, finEdge);
        median(0.8f, 0.85f, 0.15f, 0.f, true, 0, fin, finEdge);  // adipose fin
    } else if (kind == "deep") {
        median(0.38f, 0.52f, 0.62f, 0.f, true, 0, fin, finEdge);
    } else {
        median(0.4f, 0.56f, 0.5f, 0.f, true, 0, fin, finEdge);
    }
    // Anal fin.
    if (kind == "catfish") median(0.42f, 0.97f, 0.28f, 0.f, false, 0, fin, finEdge);
    else if (kind == "deep") median(0.55f, 0.86f, 0.4f, 0.f, false, 0, fin, finEdge);
    else median(0.68f, 0.82f, 0.4f, 0.f, false, 0, fin, finEdge);

    // Paired fins: pectorals behind the gills, pelvics under the belly.
    for (float sd : {1.f, -1.f}) {
        float up = 0.24f, x = b.Width(up) * sd;
        // Rooted at 0.9 of the half width, which keeps the fin base inside the flank.
        Vector3 r0(x * 0.9f, -b.Bottom(up) * 0.45f, b.Z(up));
        float len = H * (kind == "catfish" ? 0.5f : 0.55f);
        std::vector<Vector3> pect{r0 + Vector3(0, 0.01f * H, 0.01f), r0 + Vector3(sd * len * 0.45f, -len * 0.2f, -len * 0.75f),
                                  r0 + Vector3(sd * len * 0.35f, -len * 0.45f, -len * 0.55f), r0 + Vector3(0, -0.06f * H, 0)};
        AddFin(m, r0, pect, fin, finEdge, Vector3(0.35f * sd, 1, 0));
        float up2 = kind == "perch" ? 0.3f : 0.47f;
        Vector3 r1(b.Width(up2) * 0.35f * sd, -b.Bottom(up2) + 0.004f, b.Z(up2));
        float l2 = H * 0.4f;
        std::vector<Vector3> pelv{r1 + Vector3(0, 0, 0.01f), r1 + Vector3(sd * l2 * 0.25f, -l2 * 0.55f, -l2 * 0.55f),
                                  r1 + Vector3(sd * l2 * 0.1f, -l2 * 0.2f, -l2 * 0.8f), r1 + Vector3(0, 0, -0.02f)};
        AddFin(m, r1, pelv, fin, finEdge, Vector3(1, -0.3f * sd, 0));
    }

    // Tail fin, from the tail root to the end of the unit length.
    {
        // The fin starts slightly ahead of the tail root so that it overlaps the body, and its
        // half height adds to the body's own depth there.
        float zr = b.zTail + 0.012f, span = std::max(b.Top(1), b.Bottom(1)) + H * 0.5f * s.tailSpan;
        float q = b.Top(1) * 0.9f, qb = b.Bottom(1) * 0.9f;
        std::vector<Vector3> tail{{0, q, zr}};
        if (s.forked) {
            tail.push_back({0, span, -0.5f});
            tail.push_back({0, span * 0.3f, -0.5f + s.tailLength * 0.3f});
            tail.push_back({0, 0, -0.5f + s.tailLength * 0.42f});  // the fork
            tail.push_back({0, -span * 0.3f, -0.5f + s.tailLength * 0.3f});
            tail.push_back({0, -span, -0.5f});
        } else {
            for (int i = 0; i <= 8; ++i) {
                // The angle sweeps from 72 to -72 degrees. The middle point, at angle 0, lies
                // furthest back at z = -0.5, and the edge curves forward towards both ends.
                float a = Mathf::PI * (0.5f - float(i) / 8.f) * 0.8f;
                tail.push_back({0, span * 0.85f * std::sin(a), -0.5f + (1 - std::cos(a)) * s.tailLength * 0.35f});
            }
        }
        tail.push_back({0, -qb, zr});
        AddFin(m, Vector3(0, 0, zr + 0.01f), tail, fin, finEdge, side);
    }

    // Eyes, set into the head's surface.
    {
        float ue = kind == "catfish" ? 0.06f : kind == "slender" ? 0.11f : 0.09f;
        float ye = b.Top(ue) * (kind == "catfish" ? 0.45f : 0.38f);
        // t is the sine of the eye's angle on the upper half ellipse, so the square root below is
        // its cosine and gives the half width at that height. For 0.38 that is about 0.92 of the
        // full width.
        float t = Mathf::Clamp01(ye / std::max(1e-4f, b.Top(ue)));
        float xe = b.Width(ue) * std::sqrt(std::max(0.f, 1 - t * t));
        float re = kind == "catfish" ? 0.012f : std::clamp(0.2f * H, 0.02f, 0.034f);
        for (float sd : {1.f, -1.f}) AddEye(m, Vector3(sd * (xe - re * 0.1f), ye, b.Z(ue)), re, sd);
    }

    // Barbels: long whiskers on catfish, short ones on carp and tench.
    if (kind == "catfish" || kind == "round") {
        bool cat = kind == "catfish";
        float len = cat ? 0.24f : 0.045f;
        Color bc = cat ? Scale(p.back, 1.1f) : Scale(p.flank, 0.8f);
        for (float sd : {1.f, -1.f}) {
            Vector3 start(sd * b.Width(0.03f) * 0.8f, b.Top(0.03f) * 0.2f, b.Z(0.03f));
            std::vector<Vector3> path;
            for (int i = 0; i <= 6; ++i) {
                float t = float(i) / 6.f;
                // Sideways and backward travel are linear while the drop grows with t squared, so
                // the whisker leaves the mouth level and then droops.
                path.push_back(start + Vector3(sd * len * 0.55f * t, -len * 0.35f * t * t, -len * 0.7f * t));
            }
            AddTube(m, path, cat ? 0.006f : 0.004f, 0.0015f, bc);
            // Two chin barbels per side in addition to the long one, so a catfish has six in all.
            if (cat)
                for (float off : {0.35f, 0.7f}) {
                    Vector3 chin(sd * b.Width(0.05f) * off, -b.Bottom(0.05f) * 0.8f, b.Z(0.05f));
                    std::vector<Vector3> pc;
                    for (int i = 0; i <= 4; ++i) {
                        float t = float(i) / 4.f;
                        pc.push_back(chin + Vector3(sd * 0.02f * t, -0.05f * t, -0.03f * t));
                    }
                    AddTube(m, pc, 0.003f, 0.001f, Scale(p.belly, 0.85f));
                }
        }
    }
    return m;
}

// fishId is the position in species, and an id outside it gives no icon. The middle model is used,
// index 1 of three; when the library has no such mesh, the same class is built here, with the
// count raised to at least 1 for a species without models.
std::optional<IconRecipe> FishModels::Icon(const std::vector<GameFish>& species, int fishId) {
    if (fishId < 0 || size_t(fishId) >= species.size()) return std::nullopt;
    const GameFish& f = species[size_t(fishId)];
    std::shared_ptr<const Mesh> mesh;
    if (!f.model.empty()) mesh = MeshLibrary::Find(f.model[f.model.size() / 2]);
    if (!mesh) {
        int n = std::max<int>(1, int(f.model.size()));
        mesh = std::make_shared<Mesh>(Build(f.look, n / 2, n));
    }
    // Turned side-on, head to the left, a touch from above.
    Mesh side;
    // Matrices apply from right to left: the quarter turn brings the snout from +z to -x, and the
    // tilt then acts on the side-on fish. Swapping them would roll the fish about its own length.
    side.Append(*mesh, glm::rotate(Matrix4(1.f), 0.12f, Vector3(1, 0, 0)) *
                           glm::rotate(Matrix4(1.f), -Mathf::PI * 0.5f, Vector3(0, 1, 0)));
    IconRecipe r;
    r.mesh = std::make_shared<Mesh>(std::move(side));
    r.eulerAngles = Vector3(0, 0, 0);
    r.material.smoothness = 0.45f;
    r.zoom = 1.12f;
    return r;
}

// Safe to repeat with unchanged species: the looks and names are joined into a key, and an equal
// key returns before any mesh is built. The lock is held through the whole registration, so a
// second caller waits until the first is done.
void FishModels::RegisterAll(const std::vector<GameFish>& species) {
    static std::mutex mutex;
    static std::string registered;  // the looks and model names last registered
    std::string key;
    for (const GameFish& f : species) {
        key += f.look.body + '|' + std::to_string(f.look.lengthToDepth) + '|' + f.look.back + f.look.flank +
               f.look.belly + f.look.fins + f.look.marking + f.look.markingColor + '|';
        for (const std::string& m : f.model) key += m + ',';
        key += ';';
    }
    std::lock_guard lock(mutex);
    // An empty species list gives an empty key, which is not skipped, so an empty icon list is
    // registered for it.
    if (key == registered && !key.empty()) return;
    registered = key;
    for (const GameFish& f : species) {
        const int n = int(f.model.size());
        // Empty names get no mesh but still count as classes, so the depth of the others does not
        // shift. With names in slots 0 and 2 of three, the factors stay 0.86 and 1.14.
        for (int c = 0; c < n; ++c)
            if (!f.model[size_t(c)].empty()) MeshLibrary::Register(f.model[size_t(c)], Build(f.look, c, n));
    }
    // Pictures are built once per species and shared.
    auto icons = std::make_shared<std::vector<std::optional<IconRecipe>>>();
    // Must follow the mesh registration, because Icon looks the models up in the library and would
    // otherwise build them a second time.
    for (size_t i = 0; i < species.size(); ++i) icons->push_back(Icon(species, int(i)));
    // The callback holds its own reference to the icon list, which therefore outlives this
    // function.
    IconRegistry::Register("fish", [icons](const std::string& sprite) -> std::optional<IconRecipe> {
        // Without a slash, find returns npos and adding 1 wraps to 0, so the whole string is
        // taken. "fish/12" leaves "12", which selects species 12.
        const std::string rest = sprite.substr(sprite.find('/') + 1);
        if (rest.empty() || rest.size() > 6 || rest.find_first_not_of("0123456789") != std::string::npos) {
            // A model name ("fish/pike/2") shows that model from the side.
            auto mesh = MeshLibrary::Find(sprite);
            if (!mesh) return std::nullopt;
            Mesh side;
            side.Append(*mesh, glm::rotate(Matrix4(1.f), -Mathf::PI * 0.5f, Vector3(0, 1, 0)));
            IconRecipe r;
            r.mesh = std::make_shared<Mesh>(std::move(side));
            r.zoom = 1.12f;
            return r;
        }
        // Cannot throw: the test above let through one to six digits, which also fit the type.
        size_t id = size_t(std::stoul(rest));
        if (id >= icons->size()) return std::nullopt;
        return (*icons)[id];
    });
}

}  // namespace lakeside
