/*
 * Makes the game's icons from code. Small shape helpers produce coloured meshes, the icon
 * functions join them with transforms, and Recipe wraps each result with a zoom and a material for
 * the icon registry. RegisterGameIcons drives it all: models are registered first, gear and fixed
 * icons are built at once, and flags wait for their first request and are then cached. Icons are
 * composed to be seen from +z, so a larger z means nearer to the viewer.
 */
#include "world/GameIcons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Catalogs.h"
#include "fishing/FishModels.h"
#include "fishing/GearModels.h"
#include "platform/render/MeshLibrary.h"

namespace lakeside {

namespace {

using Pts = std::vector<Vector2>;

// Products of these three apply from right to left: T * R * S scales first, then turns, then
// moves.
Matrix4 T(Vector3 v) { return glm::translate(Matrix4(1.f), v); }
Matrix4 R(float degrees, Vector3 axis) { return glm::rotate(Matrix4(1.f), degrees * Mathf::Deg2Rad, axis); }
Matrix4 S(Vector3 v) { return glm::scale(Matrix4(1.f), v); }
Color Hex(const char* h) { return FishModels::ParseColor(h, Color(1, 1, 1)); }

Mesh Painted(Mesh m, const Color& c) {
    m.SetColor(c);
    return m;
}

// A solid of revolution about y from (radius, height) pairs, bottom to top.
Mesh Lathe(const Pts& profile, const Color& c, int segments = 40) {
    Mesh m;
    for (const Vector2& p : profile)
        for (int k = 0; k <= segments; ++k) {
            // k runs up to segments inclusive, so the seam is stored twice, once with u = 0 and
            // once with u = 1. With 40 segments each ring has 41 vertices.
            float a = 2 * Mathf::PI * k / segments;
            m.positions.emplace_back(p.x * std::cos(a), p.y, p.x * std::sin(a));
            m.uvs.emplace_back(float(k) / segments, 0);
        }
    const uint32_t w = uint32_t(segments + 1);
    // Written as r + 1 < size so that an empty profile draws nothing; size() - 1 would wrap round
    // to a huge number.
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t k = 0; k < uint32_t(segments); ++k) {
            // a and b are neighbours on one ring, d and e the pair on the next. This winding faces
            // outwards where the profile rises, which is why profiles are listed from bottom to
            // top.
            uint32_t a = r * w + k, b = a + 1, d = a + w, e = d + 1;
            m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
        }
    m.RecalculateNormals();
    m.SetColor(c);
    return m;
}

// A flat polygon facing +z at depth z, fanned from its centre (convex or star-shaped outlines).
Mesh Flat(const Pts& outline, const Color& c, float z = 0) {
    Mesh m;
    Vector2 centre(0);
    for (const Vector2& p : outline) centre += p;
    // The centre is the mean of the corners; the max keeps an empty outline from dividing by zero.
    centre /= float(std::max<size_t>(1, outline.size()));
    m.positions.emplace_back(centre.x, centre.y, z);
    for (const Vector2& p : outline) m.positions.emplace_back(p.x, p.y, z);
    for (uint32_t i = 0; i < outline.size(); ++i) {
        uint32_t a = 1 + i, b = 1 + (i + 1) % uint32_t(outline.size());
        Vector2 e1 = outline[i] - centre, e2 = outline[(i + 1) % outline.size()] - centre;
        // The sign of the cross product tells which way this corner pair turns round the centre,
        // so outlines listed in either direction end up facing +z. With the centre at (0, 0), (1,
        // 0) followed by (0, 1) gives 1 and keeps the order 0, a, b.
        if (e1.x * e2.y - e1.y * e2.x >= 0) m.indices.insert(m.indices.end(), {0, a, b});
        else m.indices.insert(m.indices.end(), {0, b, a});
    }
    m.normals.assign(m.positions.size(), Vector3(0, 0, 1));
    m.uvs.assign(m.positions.size(), Vector2(0));
    m.SetColor(c);
    return m;
}

Pts RectPts(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
Pts Circle(Vector2 c, float r, int n = 40) {
    Pts p;
    for (int i = 0; i < n; ++i) p.push_back(c + r * Vector2(std::cos(2 * Mathf::PI * i / n), std::sin(2 * Mathf::PI * i / n)));
    return p;
}
// Even steps lie at r and odd ones at inner, 180 / points degrees apart. Five points give ten
// corners 36 degrees apart, and the default turn of 90 puts the first tip straight up.
Pts Star(Vector2 c, float r, float inner, int points = 5, float turn = 90) {
    Pts p;
    for (int i = 0; i < points * 2; ++i) {
        float a = (turn + 180.f * i / points) * Mathf::Deg2Rad;
        p.push_back(c + (i % 2 ? inner : r) * Vector2(std::cos(a), std::sin(a)));
    }
    return p;
}
// A bar of width w from a to b.
Pts Bar(Vector2 a, Vector2 b, float w) {
    // a and b must differ, as a zero vector has no direction to normalise. From (0, 0) to (1, 0)
    // with w = 0.2, n is (0, 0.1), so the bar spans y from -0.1 to 0.1.
    Vector2 d = glm::normalize(b - a), n(-d.y * w * 0.5f, d.x * w * 0.5f);
    return {a - n, b - n, b + n, a + n};
}

// An outline extruded along z with its side walls.
Mesh Extrude(const Pts& outline, float depth, const Color& front, const Color& sideColor) {
    Mesh m = Flat(outline, front, depth * 0.5f);
    Mesh back = Flat(outline, front, -depth * 0.5f);
    // Flat faces +z, so the back has two corners of each triangle swapped and its normals reversed
    // to face -z.
    for (size_t i = 0; i < back.indices.size(); i += 3) std::swap(back.indices[i + 1], back.indices[i + 2]);
    for (auto& n : back.normals) n = Vector3(0, 0, -1);
    m.Append(back);
    Mesh sides;
    for (size_t i = 0; i < outline.size(); ++i) {
        Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // Each wall has four vertices of its own. Sharing them with the next wall would blend the
        // normals and round off the edge.
        uint32_t base = uint32_t(sides.positions.size());
        sides.positions.insert(sides.positions.end(), {Vector3(a, depth * 0.5f), Vector3(b, depth * 0.5f),
                                                       Vector3(b, -depth * 0.5f), Vector3(a, -depth * 0.5f)});
        Vector2 e = b - a;
        // For an outline listed anticlockwise, (e.y, -e.x) points outwards: a bottom edge running
        // along +x gives -y. The tiny addition keeps a zero-length edge from normalising a zero
        // vector.
        Vector3 n = glm::normalize(Vector3(e.y, -e.x, 0) + Vector3(1e-6f));
        sides.normals.insert(sides.normals.end(), 4, n);
        sides.uvs.insert(sides.uvs.end(), 4, Vector2(0));
        sides.indices.insert(sides.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    sides.SetColor(sideColor);
    m.Append(sides);
    return m;
}

// A round tube along a path (shackles, wheels, handles).
Mesh Tube(const std::vector<Vector3>& path, float r, const Color& c, int sides = 10) {
    Mesh m;
    for (size_t i = 0; i < path.size(); ++i) {
        // Each ring faces along the segment that follows it, and the last ring reuses the segment
        // before it. The path therefore needs at least two points, and neighbouring points must
        // differ.
        Vector3 d = glm::normalize(i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1]);
        // The cross product needs an axis that is not parallel to d, so x replaces z once the path
        // runs mostly along z.
        Vector3 a = glm::normalize(glm::cross(d, std::fabs(d.z) < 0.9f ? Vector3(0, 0, 1) : Vector3(1, 0, 0)));
        Vector3 b = glm::cross(d, a);
        for (int k = 0; k < sides; ++k) {
            float ang = 2 * Mathf::PI * k / sides;
            Vector3 n = a * std::cos(ang) + b * std::sin(ang);
            m.positions.push_back(path[i] + n * r);
            m.normals.push_back(n);
            m.uvs.emplace_back(0, 0);
        }
    }
    for (uint32_t i = 0; i + 1 < path.size(); ++i)
        for (uint32_t k = 0; k < uint32_t(sides); ++k) {
            // The modulo joins the last side to the first. No end caps are made, so a tube's ends
            // stay open unless its path returns to its start.
            uint32_t a = i * sides + k, b = i * sides + (k + 1) % sides;
            m.indices.insert(m.indices.end(), {a, b, a + sides, b, b + sides, a + sides});
        }
    m.SetColor(c);
    return m;
}
std::vector<Vector3> Arc(Vector3 c, float r, float from, float to, int n = 24) {
    std::vector<Vector3> p;
    for (int i = 0; i <= n; ++i) {
        float a = (from + (to - from) * i / n) * Mathf::Deg2Rad;
        p.push_back(c + Vector3(std::cos(a) * r, std::sin(a) * r, 0));
    }
    return p;
}

IconRecipe Recipe(Mesh m, float zoom = 1.1f, bool lit = true, float smooth = 0.35f) {
    IconRecipe r;
    r.mesh = std::make_shared<Mesh>(std::move(m));
    // Icons bake their tilt into the mesh, so the recipe adds no rotation of its own.
    r.eulerAngles = Vector3(0, 0, 0);
    r.zoom = zoom;
    r.material.lit = lit;
    r.material.smoothness = smooth;
    return r;
}

// ---- coins, licence, boosts ----------------------------------------------------------------

// One coin lying flat, face up: a raised rim around a sunken field with a raised star.
Mesh Coin(const Color& metal) {
    // h is half the coin's body: the underside lies at -0.09, the rim tops out at 0.1215 and the
    // field sits lower, at 0.0675.
    const float h = 0.09f;
    Mesh m = Lathe({{0, -h}, {0.5f, -h}, {0.52f, -h * 0.6f}, {0.52f, h}, {0.5f, h * 1.35f}, {0.44f, h * 1.35f},
                    {0.42f, h * 0.75f}, {0.0f, h * 0.75f}},
                   metal);
    // Capped at 1 because a bright metal times 1.12 would leave the colour range.
    Color relief(std::min(1.f, metal.r * 1.12f), std::min(1.f, metal.g * 1.12f), std::min(1.f, metal.b * 1.1f));
    Mesh star = Extrude(Star({0, 0}, 0.27f, 0.12f), 0.06f, relief, metal);
    // The turn by -90 lays the star's front face upwards. Centred at 0.0875 with a half depth of
    // 0.03, it reaches from 0.0575 to 0.1175, so its foot is sunk in the field and its top stays
    // below the rim.
    m.Append(star, T({0, h * 0.75f + 0.02f, 0}) * R(-90, {1, 0, 0}));
    return m;
}

// A coin shown face-on, turned a little so the rim reads.
Mesh CoinFacing(const Color& metal) {
    Mesh m;
    // Turning by 72 about x brings the coin's upper face towards +z, 18 degrees short of square
    // on; the second turn, about y, brings one side of the rim into view.
    m.Append(Coin(metal), R(-18, {0, 1, 0}) * R(72, {1, 0, 0}));
    return m;
}

Mesh CoinPile(const Color& metal) {
    Mesh m;
    // Each coin in the stack sits 0.2 higher and 0.02 further back than the one before; the
    // fourth, below, leans by itself to the right.
    for (int i = 0; i < 3; ++i) m.Append(Coin(metal), T({0.05f * i, 0.2f * i - 0.1f, -0.02f * i}) * R(64, {1, 0, 0}));
    m.Append(Coin(metal), T({0.55f, -0.2f, 0.15f}) * R(80, {1, 0, 0}) * R(-25, {0, 0, 1}));
    return m;
}

Mesh Licence() {
    // The card is 0.04 deep, so its face lies at z = 0.02. Everything printed on it starts at
    // 0.021 and goes up by 0.001 per layer, because surfaces at equal depth would flicker through
    // each other.
    Mesh m = Extrude(RectPts(-0.8f, -0.5f, 0.8f, 0.5f), 0.04f, Hex("#F2ECD8"), Hex("#C8BC98"));
    m.Append(Flat(RectPts(-0.8f, 0.3f, 0.8f, 0.5f), Hex("#2E6A4A"), 0.021f));        // header band
    m.Append(Flat(RectPts(-0.68f, -0.32f, -0.22f, 0.2f), Hex("#8AA6B8"), 0.021f));   // photo
    m.Append(Flat(Circle({-0.45f, 0.0f}, 0.11f), Hex("#5A6A78"), 0.022f));
    for (int i = 0; i < 4; ++i)
        m.Append(Flat(RectPts(-0.1f, 0.12f - 0.13f * i, 0.62f - 0.12f * (i % 2), 0.16f - 0.13f * i), Hex("#6A6458"), 0.021f));
    m.Append(Flat(Circle({0.52f, -0.3f}, 0.14f), Hex("#B83A2A"), 0.022f));            // the stamp
    // A paper-coloured disc over the red one leaves only a ring of the stamp, and the star goes on
    // top.
    m.Append(Flat(Circle({0.52f, -0.3f}, 0.1f), Hex("#F2ECD8"), 0.023f));
    m.Append(Flat(Star({0.52f, -0.3f}, 0.08f, 0.035f), Hex("#B83A2A"), 0.024f));
    Mesh out;
    // Append takes the transform, so the finished card is appended to an empty mesh to tilt all of
    // its parts together.
    out.Append(m, R(-14, {0, 1, 0}) * R(8, {1, 0, 0}) * R(-6, {0, 0, 1}));
    return out;
}

Mesh ArrowUp(const Color& c) {
    return Extrude({{0, 0.5f}, {0.35f, 0.1f}, {0.14f, 0.1f}, {0.14f, -0.45f}, {-0.14f, -0.45f}, {-0.14f, 0.1f}, {-0.35f, 0.1f}},
                   0.12f, c, c);
}

Mesh BoostXp() {
    Mesh m = Extrude(Star({0, 0}, 0.62f, 0.27f), 0.16f, Hex("#6A7AE8"), Hex("#3A48A8"));
    // The large star's face is at z = 0.08, while this one spans 0.05 to 0.15 and so stands out by
    // 0.07.
    m.Append(Extrude(Star({0, 0}, 0.36f, 0.16f), 0.1f, Hex("#B8C4FF"), Hex("#6A7AE8")), T({0, 0, 0.1f}));
    m.Append(ArrowUp(Hex("#3AC46A")), T({0.45f, -0.35f, 0.2f}) * S(Vector3(0.6f)));
    Mesh out;
    out.Append(m, R(-15, {0, 1, 0}));
    return out;
}

Mesh BoostCoins() {
    Mesh m = CoinFacing(Hex("#F0C030"));
    // Added after the coin has been turned, so the arrow itself stays upright and square to the
    // viewer.
    m.Append(ArrowUp(Hex("#3AC46A")), T({0.4f, -0.3f, 0.3f}) * S(Vector3(0.6f)));
    return m;
}

// ---- weather -------------------------------------------------------------------------------

Mesh Sun(float r) {
    Mesh m = Painted(Mesh::Sphere(r, 24), Hex("#FFC830"));
    for (int i = 0; i < 10; ++i) {
        float a = 36.f * i;
        Mesh ray = Painted(Mesh::Cone(r * 0.16f, r * 0.45f, 8), Hex("#FFB020"));
        // The ray is first moved out along y and then swung round the centre. The other order
        // would put all ten rays in the same place above the disc.
        m.Append(ray, R(a, {0, 0, 1}) * T({0, r * 1.35f, 0}));
    }
    return m;
}

Mesh Cloud(const Color& c) {
    Mesh m;
    // Each entry is a puff's centre in x, y, z and its radius in w. The puffs overlap and are then
    // flattened, most of all in depth.
    const Vector4 puffs[] = {{-0.45f, 0, 0, 0.32f}, {-0.1f, 0.15f, 0.05f, 0.42f}, {0.32f, 0.05f, 0, 0.34f}, {0.6f, -0.08f, 0, 0.22f},
                             {0.05f, -0.15f, 0.12f, 0.3f}};
    for (const Vector4& p : puffs) m.Append(Painted(Mesh::Sphere(p.w, 20), c), T({p.x, p.y, p.z}) * S({1, 0.85f, 0.7f}));
    return m;
}

// Kind 0 is sun, 1 sun with cloud and 3 storm. Any other number falls through to rain.
Mesh Weather(int kind) {
    Mesh m;
    if (kind == 0) return Sun(0.45f);
    if (kind == 1) {
        // The sun is placed at z = -0.3 and the cloud at 0.2, so the cloud covers part of it.
        m.Append(Sun(0.32f), T({0.3f, 0.3f, -0.3f}));
        m.Append(Cloud(Hex("#F4F6FA")), T({-0.12f, -0.18f, 0.2f}));
        return m;
    }
    const bool storm = kind == 3;
    m.Append(Cloud(storm ? Hex("#5A6070") : Hex("#9AA4B4")), T({0, 0.25f, 0}));
    for (int i = 0; i < (storm ? 3 : 5); ++i) {
        // Rain puts five drops from x = -0.5 to 0.5. A storm stops after three, at -0.45, -0.2 and
        // 0.05, which leaves the right side free for the bolt. Heights alternate between -0.3 and
        // -0.42.
        float x = -0.5f + 0.25f * i + (storm ? 0.05f : 0), y = -0.3f - 0.12f * (i % 2);
        m.Append(Painted(Mesh::Sphere(0.055f, 10), Hex("#3A8AE8")), T({x, y, 0.2f}) * R(-15, {0, 0, 1}) * S({1, 2.2f, 1}));
    }
    if (storm)
        m.Append(Extrude({{0.12f, 0.1f}, {-0.12f, -0.28f}, {0.02f, -0.28f}, {-0.08f, -0.62f}, {0.22f, -0.18f}, {0.06f, -0.18f}, {0.2f, 0.1f}},
                         0.06f, Hex("#FFD02A"), Hex("#E0A010")),
                 T({0.25f, 0.05f, 0.35f}));
    return m;
}

// ---- flags ---------------------------------------------------------------------------------

constexpr float kFW = 0.75f, kFH = 0.5f;  // half width and height

void Bands(Mesh& m, const std::vector<std::pair<const char*, float>>& bands, bool vertical) {
    float total = 0;
    for (auto& b : bands) total += b.second;
    float at = 0;
    for (auto& [col, share] : bands) {
        // Shares are relative and need not add up to 1. With 1, 2, 1 the middle band gets a = 0.25
        // and b = 0.75, which is half of the flag. Vertical bands run from left to right and
        // horizontal ones from the top down, hence the subtraction from kFH.
        float a = at / total, b = (at + share) / total;
        at += share;
        if (vertical) m.Append(Flat(RectPts(-kFW + 2 * kFW * a, -kFH, -kFW + 2 * kFW * b, kFH), Hex(col), 0));
        else m.Append(Flat(RectPts(-kFW, kFH - 2 * kFH * b, kFW, kFH - 2 * kFH * a), Hex(col), 0));
    }
}

void NordicCross(Mesh& m, const char* outer, float wOuter, const char* inner, float wInner) {
    // The upright stands at three eighths of the width, x = -0.1875, left of the middle. wOuter
    // and wInner are half widths, so 0.11 draws an arm 0.22 wide; a null inner leaves a cross of
    // one colour.
    float cx = -kFW + 2 * kFW * 0.375f;
    m.Append(Flat(RectPts(cx - wOuter, -kFH, cx + wOuter, kFH), Hex(outer), 0.002f));
    m.Append(Flat(RectPts(-kFW, -wOuter, kFW, wOuter), Hex(outer), 0.002f));
    if (inner) {
        m.Append(Flat(RectPts(cx - wInner, -kFH, cx + wInner, kFH), Hex(inner), 0.004f));
        m.Append(Flat(RectPts(-kFW, -wInner, kFW, wInner), Hex(inner), 0.004f));
    }
}

std::optional<Mesh> FlagOf(const std::string& country) {
    Mesh m;
    // A dark plate 0.03 larger on each side and slightly behind the bands gives the flag an
    // outline. Later layers rise in small z steps, so whatever has the larger z covers the rest.
    m.Append(Flat(RectPts(-kFW - 0.03f, -kFH - 0.03f, kFW + 0.03f, kFH + 0.03f), Hex("#404850"), -0.004f));
    const std::string c = country;
    if (c == "Poland") Bands(m, {{"#FFFFFF", 1}, {"#DC143C", 1}}, false);
    else if (c == "Germany") Bands(m, {{"#101010", 1}, {"#DD0000", 1}, {"#FFCE00", 1}}, false);
    else if (c == "France") Bands(m, {{"#0055A4", 1}, {"#FFFFFF", 1}, {"#EF4135", 1}}, true);
    else if (c == "Italy") Bands(m, {{"#009246", 1}, {"#FFFFFF", 1}, {"#CE2B37", 1}}, true);
    else if (c == "Ireland") Bands(m, {{"#169B62", 1}, {"#FFFFFF", 1}, {"#FF883E", 1}}, true);
    else if (c == "Hungary") Bands(m, {{"#CE2939", 1}, {"#FFFFFF", 1}, {"#477050", 1}}, false);
    else if (c == "Russia") Bands(m, {{"#FFFFFF", 1}, {"#0039A6", 1}, {"#D52B1E", 1}}, false);
    else if (c == "Spain") Bands(m, {{"#AA151B", 1}, {"#F1BF00", 2}, {"#AA151B", 1}}, false);
    else if (c == "Norway") {
        Bands(m, {{"#BA0C2F", 1}}, false);
        NordicCross(m, "#FFFFFF", 0.11f, "#00205B", 0.055f);
    } else if (c == "Sweden") {
        Bands(m, {{"#006AA7", 1}}, false);
        NordicCross(m, "#FECC00", 0.08f, nullptr, 0);
    } else if (c == "Canada") {
        Bands(m, {{"#D80621", 1}, {"#FFFFFF", 2}, {"#D80621", 1}}, true);
        // The leaf: a jagged star on a short stem.
        Pts leaf;
        // Read anticlockwise from the top, one radius every 30 degrees. Long and short ones
        // alternate to make the jagged tips.
        const float radii[] = {0.3f, 0.16f, 0.24f, 0.12f, 0.27f, 0.1f, 0.27f, 0.12f, 0.24f, 0.16f, 0.3f, 0.06f};
        for (int i = 0; i < 12; ++i) {
            float a = (90 + 30.f * i) * Mathf::Deg2Rad;
            leaf.push_back(Vector2(std::cos(a), std::sin(a)) * radii[i] + Vector2(0, 0.02f));
        }
        m.Append(Flat(leaf, Hex("#D80621"), 0.002f));
        m.Append(Flat(RectPts(-0.02f, -0.3f, 0.02f, -0.05f), Hex("#D80621"), 0.002f));
    } else if (c == "United Kingdom") {
        Bands(m, {{"#012169", 1}}, false);
        // s = 1 draws the diagonal rising to the right and s = -1 the falling one. White lies at
        // 0.002 and red at 0.003, so the second white bar cannot cut through the first red one,
        // and the upright cross then covers both.
        for (float s : {1.f, -1.f}) {
            m.Append(Flat(Bar({-kFW, -kFH * s}, {kFW, kFH * s}, 0.18f), Hex("#FFFFFF"), 0.002f));
            m.Append(Flat(Bar({-kFW, -kFH * s}, {kFW, kFH * s}, 0.06f), Hex("#C8102E"), 0.003f));
        }
        m.Append(Flat(RectPts(-0.12f, -kFH, 0.12f, kFH), Hex("#FFFFFF"), 0.004f));
        m.Append(Flat(RectPts(-kFW, -0.12f, kFW, 0.12f), Hex("#FFFFFF"), 0.004f));
        m.Append(Flat(RectPts(-0.07f, -kFH, 0.07f, kFH), Hex("#C8102E"), 0.006f));
        m.Append(Flat(RectPts(-kFW, -0.07f, kFW, 0.07f), Hex("#C8102E"), 0.006f));
    } else if (c == "China") {
        Bands(m, {{"#EE1C25", 1}}, false);
        m.Append(Flat(Star({-0.5f, 0.25f}, 0.15f, 0.06f), Hex("#FFFF00"), 0.002f));
        const Vector2 small[] = {{-0.25f, 0.4f}, {-0.15f, 0.3f}, {-0.15f, 0.15f}, {-0.25f, 0.05f}};
        // A turn of 110 instead of the default 90 tilts the small stars by 20 degrees.
        for (Vector2 p : small) m.Append(Flat(Star(p, 0.05f, 0.02f, 5, 110), Hex("#FFFF00"), 0.002f));
    } else if (c == "Turkey") {
        Bands(m, {{"#E30A17", 1}}, false);
        m.Append(Flat(Circle({-0.2f, 0}, 0.25f), Hex("#FFFFFF"), 0.002f));
        // The red disc is smaller and shifted right by 0.06, leaving a crescent of the white one:
        // 0.11 thick at the left and open at the right, where red reaches 0.06 and white only
        // 0.05.
        m.Append(Flat(Circle({-0.14f, 0}, 0.2f), Hex("#E30A17"), 0.004f));
        // A turn of 180 points one tip left, into the crescent.
        m.Append(Flat(Star({0.14f, 0}, 0.11f, 0.045f, 5, 180), Hex("#FFFFFF"), 0.006f));
    } else if (c == "Portugal") {
        Bands(m, {{"#006600", 2}, {"#FF0000", 3}}, true);
        // The bands split 2 to 3, so the border between them lies at 0.4 of the width, x = -0.15,
        // and the emblem is centred on it.
        float x = -kFW + 2 * kFW * 0.4f;
        m.Append(Flat(Circle({x, 0}, 0.2f), Hex("#FFD700"), 0.002f));
        m.Append(Flat(Circle({x, 0}, 0.15f), Hex("#006600"), 0.003f));
        m.Append(Flat({{x - 0.09f, 0.1f}, {x + 0.09f, 0.1f}, {x + 0.09f, -0.04f}, {x, -0.12f}, {x - 0.09f, -0.04f}}, Hex("#FF0000"),
                      0.004f));
        m.Append(Flat({{x - 0.06f, 0.07f}, {x + 0.06f, 0.07f}, {x + 0.06f, -0.03f}, {x, -0.08f}, {x - 0.06f, -0.03f}}, Hex("#FFFFFF"),
                      0.005f));
    } else {
        // Tells Fixed that this country has no drawing, and it then falls back to the pennant.
        return std::nullopt;
    }
    return m;
}

// An unknown code gives an empty string, which FlagCountry takes as a sign that the key is not a
// language.
std::string CountryOfLanguage(const std::string& code) {
    static const std::map<std::string, std::string> table{{"en", "United Kingdom"}, {"pl", "Poland"}, {"ru", "Russia"},
                                                          {"es", "Spain"},          {"de", "Germany"}, {"fr", "France"},
                                                          {"it", "Italy"},          {"zh", "China"},   {"tr", "Turkey"},
                                                          {"pt", "Portugal"}};
    auto it = table.find(code);
    return it == table.end() ? std::string() : it->second;
}

// A plain pennant for a place the table does not know yet.
Mesh Pennant() {
    Mesh m;
    m.Append(Flat(RectPts(-kFW - 0.03f, -kFH - 0.03f, kFW + 0.03f, kFH + 0.03f), Hex("#404850"), -0.004f));
    Bands(m, {{"#2E6A8A", 1}, {"#F0F0E8", 1}, {"#4A8A3A", 1}}, false);
    return m;
}

// ---- the rest of the fixed icons ----------------------------------------------------------

Mesh Lock() {
    Mesh m = Extrude(RectPts(-0.4f, -0.45f, 0.4f, 0.15f), 0.22f, Hex("#D8A838"), Hex("#A87820"));
    // The half circle runs from the right side over the top to the left, with both ends on the
    // body's upper edge.
    m.Append(Tube(Arc({0, 0.15f, 0}, 0.26f, 0, 180), 0.065f, Hex("#B8BCC4")));
    // The body's face is at z = 0.11, so the keyhole at 0.112 lies just in front of it.
    m.Append(Flat(Circle({0, -0.1f}, 0.08f), Hex("#3A2A10"), 0.112f));
    m.Append(Flat(RectPts(-0.03f, -0.32f, 0.03f, -0.1f), Hex("#3A2A10"), 0.112f));
    Mesh out;
    out.Append(m, R(-18, {0, 1, 0}));
    return out;
}

Mesh TackleBox() {
    Mesh m = Extrude(RectPts(-0.6f, -0.4f, 0.6f, 0.15f), 0.5f, Hex("#3A7A4A"), Hex("#2A5A36"));
    // The lid is slightly wider and deeper than the box, so its edge overhangs and shows as a
    // step.
    m.Append(Extrude(RectPts(-0.62f, 0.15f, 0.62f, 0.3f), 0.52f, Hex("#4A9A5A"), Hex("#2A5A36")));
    m.Append(Tube(Arc({0, 0.3f, 0}, 0.22f, 0, 180), 0.045f, Hex("#202020")));
    // The latch reaches from z = 0.24 to 0.3 and so stands out past the lid's face at 0.26.
    m.Append(Extrude(RectPts(-0.08f, 0.05f, 0.08f, 0.22f), 0.06f, Hex("#C8C8C8"), Hex("#909090")), T({0, 0, 0.27f}));
    Mesh out;
    out.Append(m, R(-25, {0, 1, 0}) * R(12, {1, 0, 0}));
    return out;
}

Mesh Boots() {
    Mesh m;
    for (int i = 0; i < 2; ++i) {
        // The second print is placed 0.36 higher than the first, as in a walking step.
        Vector3 at(i ? 0.22f : -0.22f, i ? 0.18f : -0.18f, 0);
        // Scaling depth to a quarter turns the spheres into flat pads: the large one is the sole,
        // the small one below it the heel.
        m.Append(Painted(Mesh::Sphere(0.2f, 16), Hex("#5A4030")), T(at) * S({0.9f, 1.5f, 0.25f}));
        m.Append(Painted(Mesh::Sphere(0.13f, 14), Hex("#5A4030")), T(at + Vector3(0, -0.42f, 0)) * S({1, 1.1f, 0.25f}));
    }
    return m;
}

Mesh Wheel() {
    Mesh m = Tube(Arc({0, 0, 0}, 0.5f, 0, 360, 40), 0.06f, Hex("#8A5A2A"));
    // Cylinders stand along y, so the hub is turned by 90 degrees to face the viewer.
    m.Append(Painted(Mesh::Cylinder(0.12f, 0.1f, 20), Hex("#B8BCC4")), R(90, {1, 0, 0}));
    for (int i = 0; i < 8; ++i) {
        float a = 45.f * i * Mathf::Deg2Rad;
        Vector3 d(std::cos(a), std::sin(a), 0);
        m.Append(Tube({d * 0.1f, d * 0.5f}, 0.03f, Hex("#8A5A2A")));
        // The rim's outer surface is at radius 0.56, so a handle starting at 0.55 is rooted in it
        // and no gap shows.
        m.Append(Tube({d * 0.55f, d * 0.72f}, 0.045f, Hex("#8A5A2A")));  // the handles
    }
    Mesh out;
    out.Append(m, R(-20, {0, 1, 0}));
    return out;
}

Mesh Trophy() {
    Color gold = Hex("#F0C030");
    Mesh m = Lathe({{0, -0.6f}, {0.34f, -0.6f}, {0.34f, -0.48f}, {0.1f, -0.42f}, {0.07f, -0.15f}, {0.16f, -0.05f},
                    {0.36f, 0.2f}, {0.42f, 0.55f}, {0.38f, 0.55f}, {0.0f, 0.5f}},
                   gold);
    // The right handle runs from -90 to 90 degrees and the left from 90 to 270, so each one bulges
    // away from the cup.
    for (float s : {1.f, -1.f}) m.Append(Tube(Arc({s * 0.42f, 0.3f, 0}, 0.16f, s > 0 ? -90 : 90, s > 0 ? 90 : 270), 0.035f, gold));
    m.Append(Extrude(RectPts(-0.2f, -0.58f, 0.2f, -0.5f), 0.05f, Hex("#3A2A1A"), Hex("#3A2A1A")), T({0, 0, 0.33f}));
    Mesh out;
    out.Append(m, R(10, {1, 0, 0}));
    return out;
}

Mesh NoSign(const Mesh& behind) {
    Mesh m;
    m.Append(behind);
    Pts ring;
    // Forty-one points, the last repeating the first, so that a and b below can be read without
    // wrapping the index.
    for (int i = 0; i <= 40; ++i) ring.push_back(Vector2(std::cos(i * Mathf::PI / 20), std::sin(i * Mathf::PI / 20)));
    Mesh band;
    for (int i = 0; i < 40; ++i) {
        Vector2 a = ring[size_t(i)], b = ring[size_t(i) + 1];
        // Flat fans from a centre and cannot leave a hole, so the ring is laid out as 40 small
        // four-cornered pieces between radius 0.42 and 0.52.
        band.Append(Flat({a * 0.42f, b * 0.42f, b * 0.52f, a * 0.52f}, Hex("#D82A2A"), 0.3f));
    }
    // The bar's ends lie at radius 0.467, in the middle of the ring's band, so bar and ring join.
    band.Append(Flat(Bar({-0.33f, 0.33f}, {0.33f, -0.33f}, 0.1f), Hex("#D82A2A"), 0.3f));
    m.Append(band);
    return m;
}

Mesh Pin(const Color& c, bool locked) {
    Mesh m = Lathe({{0, -0.6f}, {0.06f, -0.45f}, {0.2f, -0.15f}, {0.3f, 0.1f}, {0.32f, 0.25f}, {0.27f, 0.42f}, {0.15f, 0.52f},
                    {0, 0.55f}},
                   c, 28);
    m.Append(Painted(Mesh::Sphere(0.13f, 14), locked ? Hex("#404040") : Hex("#FFFFFF")), T({0, 0.25f, 0.22f}) * S({1, 1, 0.5f}));
    return m;
}

// The location map's pin: a near-white body that takes the colour the map gives it (licence
// held or not), a dark rim so it stands off any land, and a dark badge on the head with a
// light padlock or tick.
Mesh MapPin(bool locked) {
    const Pts profile{{0, -0.62f}, {0.05f, -0.5f}, {0.16f, -0.24f}, {0.27f, 0.0f}, {0.33f, 0.2f}, {0.33f, 0.34f},
                      {0.28f, 0.48f}, {0.16f, 0.57f}, {0, 0.6f}};
    Mesh m = Lathe(profile, Hex("#F4F2EE"), 32);
    // The rim: a darker copy a little larger, just behind.
    Pts rim;
    // A fixed 0.015 is added besides the scaling so that the narrow parts get a border too: a
    // radius of 0.33 becomes about 0.39, and 0.05 becomes 0.072.
    for (const Vector2& p : profile) rim.push_back(Vector2(p.x * 1.14f + 0.015f, p.y * 1.06f));
    m.Append(Lathe(rim, Hex("#1E2A30"), 32), T({0, 0, -0.2f}));
    // The head's largest radius is 0.33, so the badge at 0.345 clears the curved surface. The
    // marks go another 0.01 in front of the badge.
    const float z = 0.345f, cy = 0.3f;
    m.Append(Flat(Circle({0, cy}, 0.205f), Hex("#1F2A30"), z));
    const Color mark = Hex("#FFFFFF");
    if (locked) {
        m.Append(Flat(RectPts(-0.1f, cy - 0.11f, 0.1f, cy + 0.03f), mark, z + 0.01f));
        Pts arc;
        for (int i = 0; i <= 12; ++i) {
            const float a = Mathf::PI * float(i) / 12;
            arc.push_back(Vector2(std::cos(a), std::sin(a)));
        }
        for (size_t i = 0; i + 1 < arc.size(); ++i) {
            const Vector2 c(0, cy + 0.03f), a = arc[i], b = arc[i + 1];
            // The shackle is a half ring made of twelve small pieces, since a fan cannot leave the
            // inside open.
            m.Append(Flat({c + a * 0.055f, c + a * 0.09f, c + b * 0.09f, c + b * 0.055f}, mark, z + 0.01f));
        }
    } else {
        m.Append(Flat(Bar({-0.1f, cy + 0.0f}, {-0.03f, cy - 0.08f}, 0.055f), mark, z + 0.01f));
        // This stroke starts 0.015 to the left of where the short one ends, so the two overlap and
        // the tick's corner has no notch.
        m.Append(Flat(Bar({-0.045f, cy - 0.08f}, {0.11f, cy + 0.09f}, 0.055f), mark, z + 0.01f));
    }
    return m;
}

Mesh SpoolOf(const std::string& model, const Color& tint) {
    Color flange = Hex("#3A3A40");
    Mesh m = Painted(Mesh::Cylinder(0.5f, 0.06f, 32), flange);
    Mesh out;
    // The two flanges are centred at 0.33 above and below the middle, and the wound line fills the
    // 0.6 between them.
    out.Append(m, T({0, 0.33f, 0}));
    out.Append(m, T({0, -0.33f, 0}));
    out.Append(Painted(Mesh::Cylinder(0.12f, 0.7f, 16), flange));
    // The wound line: braid in bands, fluorocarbon glassy and pale.
    const int bands = model == "line_braid" ? 8 : 1;
    for (int i = 0; i < bands; ++i) {
        // Braid has eight bands of 0.075 each, the first centred at -0.2625, with every second one
        // a fifth darker. Other lines get a single band of the full 0.6.
        float h = 0.6f / bands;
        Color c = model == "line_braid" && i % 2 ? Color(tint.r * 0.8f, tint.g * 0.8f, tint.b * 0.8f) : tint;
        // Replaces the colour chosen above with one halfway between the tint and a pale blue.
        if (model == "line_fluoro") c = Color::Lerp(tint, Color(0.85f, 0.95f, 1.f), 0.5f);
        out.Append(Painted(Mesh::Cylinder(0.42f, h, 32), c), T({0, -0.3f + h * (i + 0.5f), 0}));
    }
    Mesh tilted;
    tilted.Append(out, R(-20, {0, 1, 0}) * R(18, {1, 0, 0}));  // side-on, so the wound line shows
    return tilted;
}

Mesh Logo() {
    Mesh m;
    // The water: a disc with a lighter ring where the fish broke the surface.
    m.Append(Lathe({{0, -0.02f}, {1.0f, -0.02f}, {1.0f, 0}, {0, 0}}, Hex("#2A6A9A"), 48));
    m.Append(Lathe({{0.22f, 0.005f}, {0.34f, 0.005f}}, Hex("#9AD0F0"), 40));
    m.Append(Lathe({{0.5f, 0.006f}, {0.58f, 0.006f}}, Hex("#6AAAD8"), 40));
    // The fish, arched mid-leap over the ring.
    GameFish::Look look;
    look.body = "torpedo";
    look.lengthToDepth = 4.4f;
    look.back = "#3A5030";
    look.flank = "#D0D0C0";
    look.belly = "#F4F4F0";
    look.fins = "#8A8A78";
    look.marking = "stripe";
    look.markingColor = "#D06A8A";
    Mesh fish = FishModels::Build(look, 1, 3);
    for (size_t i = 0; i < fish.positions.size(); ++i) {
        Vector3& p = fish.positions[i];
        // Wraps the straight body round a circle of radius 1 / 1.2, about 0.83, whose centre lies
        // below the fish. A point at z = 0 stays where it is; one at z = 0.5 and y = 0 gets an
        // angle of 0.6 and moves to about y = -0.15, z = 0.47, so both ends hang down.
        float a = p.z * 1.2f;  // bend along the body
        float r = 1.f / 1.2f;
        Vector3 q(p.x, (r + p.y) * std::cos(a) - r, (r + p.y) * std::sin(a));
        p = q;
    }
    // The vertices have moved, and the old normals would still light the fish as if it were
    // straight.
    fish.RecalculateNormals();
    // From right to left: enlarge the fish, tip it by 35 degrees, turn its length from z to x so
    // it is seen from the side, then lift it above the water.
    m.Append(fish, T({0, 0.55f, 0}) * R(-90, {0, 1, 0}) * R(-35, {1, 0, 0}) * S(Vector3(1.3f)));
    for (int i = 0; i < 7; ++i) {
        float a = 50.f * i * Mathf::Deg2Rad;
        // Seven drops stand 50 degrees apart, at heights that repeat 0.12, 0.17 and 0.22.
        m.Append(Painted(Mesh::Sphere(0.045f, 8), Hex("#D0ECFF")), T({0.28f * std::cos(a), 0.12f + 0.05f * (i % 3), 0.28f * std::sin(a)}));
    }
    Mesh out;
    out.Append(m, R(18, {1, 0, 0}));
    return out;
}

// Gear meshes keep their own colours where they are not white; white parts take the tint.
Mesh Tinted(const Mesh& src, const Color& tint) {
    // Works on a copy, since the source belongs to the mesh library. The skinning data is dropped
    // because an icon is a still picture.
    Mesh m = src;
    m.boneIndices.clear();
    m.boneWeights.clear();
    m.bindPoses.clear();
    // A mesh without one colour per vertex counts as all white, and so takes the tint everywhere.
    if (m.colors.size() != m.positions.size()) m.colors.assign(m.positions.size(), Color(1, 1, 1, 1));
    for (Color& c : m.colors)
        if (c.r > 0.97f && c.g > 0.97f && c.b > 0.97f) c = Color(tint.r, tint.g, tint.b, 1);
    m.MarkChanged();
    return m;
}

std::optional<IconRecipe> GearIcon(const std::string& model, const std::string& tint) {
    // Models have to be registered before the Find below. Fixed also calls this function, so it
    // does not rely on RegisterGameIcons having run.
    GearModels::RegisterAll();
    const Color c = GearModels::ParseTint(tint, Color(0.6f, 0.6f, 0.62f));
    // Lines are drawn as a wound spool and never looked up in the mesh library.
    if (model.rfind("line_", 0) == 0) return Recipe(SpoolOf(model, c), 1.05f);
    auto mesh = MeshLibrary::Find(model);
    if (!mesh || !mesh->Valid() || mesh->indices.empty()) return std::nullopt;
    Mesh m = Tinted(*mesh, c);
    Mesh out;
    if (model.rfind("rod_", 0) == 0) {
        // A rod is a long thin blank: thicken it and lay it across the picture.
        Vector3 lo = m.boundsMin(), hi = m.boundsMax();
        float len = std::max(0.01f, hi.z - lo.z);
        // The rod is centred along z, scaled to length 1 with its thickness enlarged six times
        // more, turned from z to x and then raised by 40 degrees. A rod 2 long and 0.02 thick gets
        // the factors 3, 3, 0.5 and becomes 1 long and 0.06 thick. The lower limit on len avoids
        // dividing by zero.
        out.Append(m, R(40, {0, 0, 1}) * R(90, {0, 1, 0}) * S({1 / len * 6, 1 / len * 6, 1 / len}) * T({0, 0, -(lo.z + hi.z) * 0.5f}));
        return Recipe(std::move(out), 1.15f, true, 0.5f);
    }
    out.Append(m, R(-30, {0, 1, 0}) * R(15, {1, 0, 0}));
    return Recipe(std::move(out), 1.05f, true, 0.5f);
}

template <class Row>
void RegisterGearFamily(const char* family, const std::vector<Row>& rows) {
    // The lambda shares ownership of this map, so lookups do not depend on the rows still
    // existing. After registration the map is only read.
    auto recipes = std::make_shared<std::map<std::string, std::optional<IconRecipe>>>();
    // Icons are built here, not on request. Rows without an image are skipped, and when two rows
    // name the same image the later one wins.
    for (const Row& r : rows)
        if (r.image) (*recipes)[r.image.name] = GearIcon(r.model, r.tint);
    IconRegistry::Register(family, [recipes](const std::string& sprite) -> std::optional<IconRecipe> {
        auto it = recipes->find(sprite);
        return it == recipes->end() ? std::nullopt : it->second;
    });
}

std::string FlagCountry(const std::string& key, const Catalogs& cat) {
    // Only digits and at most five of them, so stoul can neither fail nor overflow.
    if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos && key.size() < 6) {
        size_t id = size_t(std::stoul(key));
        // The number is an index: "3" takes the country of quest 3, or the name of location 3 if
        // that quest is absent or has no country. If neither exists the result is empty, and Fixed
        // returns no icon.
        if (id < cat.gameQuests.size() && !cat.gameQuests[id].country.empty()) return cat.gameQuests[id].country;
        if (id < cat.locationsData.size()) return cat.locationsData[id].name;
        return {};
    }
    // Language codes are tried before names, so "pl" becomes Poland, while a key such as "Norway"
    // is not in the table and is returned unchanged.
    if (std::string lang = CountryOfLanguage(key); !lang.empty()) return lang;
    return key;
}

}  // namespace

// A name added here also needs a branch in Fixed; without one RegisterGameIcons leaves it
// unregistered. The flag names are listed too, but are served by the flag family.
const std::vector<std::string>& GameIcons::FixedSprites() {
    static const std::vector<std::string> names{
        "icon/coins_gold", "icon/coins_silver", "icon/licence", "icon/boost_xp", "icon/boost_coins", "icon/wrong_method",
        "icon/weather_clear", "icon/weather_cloudy", "icon/weather_rain", "icon/weather_storm", "icon/lock",
        "icon/inventory", "icon/walk", "icon/steer", "icon/tournament", "icon/rod", "icon/reel", "icon/line",
        "icon/hook", "icon/float", "icon/lure", "ui/pin_locked", "ui/pin_open", "coin/gold", "coin/silver", "logo",
        "ui/map_pin_locked", "ui/map_pin_open",
        "flag/en", "flag/pl", "flag/ru", "flag/es", "flag/de", "flag/fr", "flag/it", "flag/zh", "flag/tr", "flag/pt"};
    return names;
}

// Collects the names that the catalog rows use, leaving out empty sprites. Repeats are kept, so a
// sprite used by two rows appears twice.
std::vector<std::string> GameIcons::CatalogSprites(const Catalogs& c) {
    std::vector<std::string> out;
    auto add = [&](const Sprite& s) {
        if (s) out.push_back(s.name);
    };
    for (auto& r : c.gameRods) add(r.image);
    for (auto& r : c.gameReels) add(r.image);
    for (auto& r : c.gameLines) add(r.image);
    for (auto& r : c.gameBaits) add(r.image);
    for (auto& r : c.gameHooks) add(r.image);
    for (auto& r : c.gameFloats) add(r.image);
    for (auto& r : c.gameFish) add(r.image);
    for (auto& r : c.gameQuests) add(r.flagSprite);
    for (auto& r : c.locationsData) out.push_back("flag/" + r.name);  // the profile's licence list
    return out;
}

std::optional<IconRecipe> GameIcons::Fixed(const std::string& s, const Catalogs& cat) {
    static const Color gold = Hex("#F0C030"), silver = Hex("#C8CCD4");
    if (s == "icon/coins_gold") return Recipe(CoinPile(gold), 1.1f, true, 0.7f);
    if (s == "icon/coins_silver") return Recipe(CoinPile(silver), 1.1f, true, 0.7f);
    // Both names give the same near-white coin; neither metal colour is part of the recipe.
    if (s == "coin/gold" || s == "coin/silver") return Recipe(CoinFacing(Color(0.97f, 0.97f, 0.95f)), 1.15f, true, 0.7f);
    if (s == "icon/licence") return Recipe(Licence(), 1.15f);
    if (s == "icon/boost_xp") return Recipe(BoostXp(), 1.1f);
    if (s == "icon/boost_coins") return Recipe(BoostCoins(), 1.1f, true, 0.7f);
    // Unlit, so the sun keeps its full colour with no shaded side.
    if (s == "icon/weather_clear") return Recipe(Weather(0), 1.1f, false);
    if (s == "icon/weather_cloudy") return Recipe(Weather(1), 1.1f);
    if (s == "icon/weather_rain") return Recipe(Weather(2), 1.1f);
    if (s == "icon/weather_storm") return Recipe(Weather(3), 1.1f);
    if (s == "icon/lock") return Recipe(Lock(), 1.1f, true, 0.6f);
    if (s == "icon/inventory") return Recipe(TackleBox(), 1.1f);
    if (s == "icon/walk") return Recipe(Boots(), 1.1f);
    if (s == "icon/steer") return Recipe(Wheel(), 1.1f);
    if (s == "icon/tournament") return Recipe(Trophy(), 1.1f, true, 0.7f);
    if (s == "ui/pin_locked") return Recipe(Pin(Hex("#8A8E96"), true), 1.05f);
    if (s == "ui/pin_open") return Recipe(Pin(Hex("#E04A3A"), false), 1.05f);
    if (s == "ui/map_pin_locked") return Recipe(MapPin(true), 1.3f, true, 0.55f);
    if (s == "ui/map_pin_open") return Recipe(MapPin(false), 1.3f, true, 0.55f);
    if (s == "logo") return Recipe(Logo(), 1.25f);
    // Each category icon borrows one model of its kind with a fixed tint, so it does not depend on
    // catalog rows.
    static const std::map<std::string, std::pair<const char*, const char*>> categories{
        {"icon/rod", {"rod_spinning", "#2A4A6A"}},   {"icon/reel", {"reel_spinning", "#5A5A5A"}},
        {"icon/line", {"line_mono", "#D8E0E0"}},     {"icon/hook", {"hook_bait", "#B8B8B8"}},
        {"icon/float", {"float_waggler", "#E83A2A"}}, {"icon/lure", {"lure_spinner", "#D8A838"}}};
    if (auto it = categories.find(s); it != categories.end()) return GearIcon(it->second.first, it->second.second);
    if (s == "icon/wrong_method") {
        auto hook = GearIcon("hook_bait", "#B8B8B8");
        Mesh behind;
        if (hook) {
            Vector3 lo = hook->mesh->boundsMin(), hi = hook->mesh->boundsMax();
            // Scales the larger of width and height to 0.6, which fits within the ring's inner
            // diameter of 0.84: a hook 0.3 by 0.15 gets k = 2. The mesh is centred before scaling,
            // and with no hook the sign is drawn alone.
            float k = 0.6f / std::max({hi.x - lo.x, hi.y - lo.y, 1e-4f});
            behind.Append(*hook->mesh, S(Vector3(k)) * T(-(lo + hi) * 0.5f));
        }
        return Recipe(NoSign(behind), 1.1f);
    }
    if (s.rfind("flag/", 0) == 0) {
        std::string country = FlagCountry(s.substr(5), cat);
        if (country.empty()) return std::nullopt;
        auto flag = FlagOf(country);
        // A country without a drawing still gets a pennant; only an empty name gives no icon.
        // Flags are unlit so that their colours stay even.
        return Recipe(flag ? std::move(*flag) : Pennant(), 1.2f, false);
    }
    return std::nullopt;
}

void RegisterGameIcons(const Catalogs& catalogs) {
    static std::mutex mutex;
    // Static and held throughout, so calls from two threads run one after the other.
    std::lock_guard lock(mutex);
    // Both registrations come first because the gear icons below read their meshes at once; a
    // missing mesh would be stored as no icon.
    GearModels::RegisterAll();
    FishModels::RegisterAll(catalogs.gameFish);
    RegisterGearFamily("rod", catalogs.gameRods);
    RegisterGearFamily("reel", catalogs.gameReels);
    RegisterGearFamily("line", catalogs.gameLines);
    RegisterGearFamily("bait", catalogs.gameBaits);
    RegisterGearFamily("hook", catalogs.gameHooks);
    RegisterGearFamily("float", catalogs.gameFloats);
    // Flags are passed over here, as the family registered below answers for them.
    for (const std::string& name : GameIcons::FixedSprites())
        if (name.rfind("flag/", 0) != 0)
            if (auto r = GameIcons::Fixed(name, catalogs)) IconRegistry::Register(name, *r);
    // Flags by map id, country name or language code, built on first use.
    auto cat = std::make_shared<Catalogs>();
    // Only these two lists are copied, because FlagCountry reads no others. The copy lets the
    // lambda work after the caller's catalogs are gone.
    cat->gameQuests = catalogs.gameQuests;
    cat->locationsData = catalogs.locationsData;
    auto cache = std::make_shared<std::pair<std::mutex, std::map<std::string, std::optional<IconRecipe>>>>();
    IconRegistry::Register("flag", [cat, cache](const std::string& sprite) -> std::optional<IconRecipe> {
        // The lock is kept while the flag is built, so two threads asking for the same one build
        // it once. A key that gives no flag is cached as empty and not tried again.
        std::lock_guard l(cache->first);
        auto it = cache->second.find(sprite);
        if (it == cache->second.end()) it = cache->second.emplace(sprite, GameIcons::Fixed(sprite, *cat)).first;
        return it->second;
    });
}

}  // namespace lakeside
