// What lets a frame skip work it does not need: a large mesh cut into patches of ground (only
// those in view are drawn), the parts of the screen the interface covers (only those are
// laid over the world), the part the lake covers (only there is the mirrored scene drawn, and
// only what lands there) and the places where things sink into the lake bed (only there is
// the bed's depth drawn), and when the water's mirror image may serve another frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>


#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/MeshClusters.h"
#include "app/desktop/MirrorKeep.h"
#include "app/desktop/PlaneOnScreen.h"
#include "app/desktop/ScreenCover.h"
#include "app/desktop/UiPainter.h"

#include <imgui.h>
#include "app/desktop/SunkParts.h"
#include "platform/render/Mesh.h"

using namespace lakeside;

namespace {

// A ring of small boxes round a lake, like a location's merged trees or rocks.
Mesh Ring(int boxes, float radius) {
    Mesh ring;
    for (int i = 0; i < boxes; ++i) {
        const float a = 6.2831853f * i / boxes;
        ring.Append(Mesh::Box(Vector3(1.f)), glm::translate(Matrix4(1.f), Vector3(radius * std::cos(a), 0, radius * std::sin(a))));
    }
    return ring;
}

std::vector<std::array<uint32_t, 3>> Triangles(const std::vector<uint32_t>& indices) {
    std::vector<std::array<uint32_t, 3>> t;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) t.push_back({indices[i], indices[i + 1], indices[i + 2]});
    return t;
}

}  // namespace

TEST(MeshClusters, PatchesHoldEveryTriangleOnceInsideTheirBounds) {
    const Mesh ring = Ring(400, 90);
    ASSERT_GE(ring.indices.size() / 3, MeshClusters::kMinTriangles);
    const MeshClusters patches = MeshClusters::Build(ring);
    ASSERT_GT(patches.clusters.size(), 8u);

    // The same triangles, each facing the same way, none lost and none twice.
    auto before = Triangles(ring.indices), after = Triangles(patches.indices);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);

    // The patches follow one another through the index list, and each one's bounds hold its triangles.
    uint32_t next = 0;
    for (const auto& c : patches.clusters) {
        EXPECT_EQ(c.first, next);
        EXPECT_GT(c.count, 0u);
        next = c.first + c.count;
        for (uint32_t i = c.first; i < c.first + c.count; ++i) {
            const Vector3 p = ring.positions[patches.indices[i]];
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, c.lo)) && glm::all(glm::lessThanEqual(p, c.hi)));
        }
        // A patch is a piece of ground, not the whole ring.
        EXPECT_LT(c.hi.x - c.lo.x, 60.f);
    }
    EXPECT_EQ(next, uint32_t(ring.indices.size()));
}

TEST(MeshClusters, ACheaperLookIsCutAndThinnedByTheSameParts) {
    // The same ring of parts, once as spheres and once as boxes with other bounds; some
    // spheres straddle a square's edge.
    Mesh full, cheap;
    const int parts = 400;
    for (int i = 0; i < parts; ++i) {
        const float a = 6.2831853f * i / parts;
        const Matrix4 at = glm::translate(Matrix4(1.f), Vector3(90 * std::cos(a) + 7, 0, 90 * std::sin(a) - 3));
        full.Append(Mesh::Sphere(0.8f, 8), at);
        cheap.Append(Mesh::Box(Vector3(1.f)), at);
    }
    const MeshClusters a = MeshClusters::Build(full), b = MeshClusters::Build(cheap);
    ASSERT_FALSE(a.clusters.empty());
    struct Cut {
        std::vector<std::array<float, 4>> squares;
        std::map<float, std::set<int>> kept;  // by density: the parts drawn
    };
    const std::vector<float> densities = {0.f, 0.23f, 0.3f, 0.6f, 1.f};
    auto cut = [&](const MeshClusters& m, const Mesh& mesh) {
        Cut out;
        for (float d : densities) out.kept[d];
        const size_t perPart = mesh.positions.size() / parts;
        std::map<int, size_t> clusterOf;
        for (size_t k = 0; k < m.clusters.size(); ++k) {
            const auto& c = m.clusters[k];
            out.squares.push_back({c.squareLo.x, c.squareLo.y, c.squareHi.x, c.squareHi.y});
            for (uint32_t i = c.first; i < c.first + c.count; ++i) {
                const int part = int(m.indices[i] / perPart);
                // A part is never split, and its anchor lies on its patch's square.
                EXPECT_EQ(clusterOf.emplace(part, k).first->second, k) << "part " << part;
                const Vector3 anchor = mesh.pieces[size_t(part)].anchor;
                EXPECT_TRUE(anchor.x >= c.squareLo.x && anchor.x <= c.squareHi.x && anchor.z >= c.squareLo.y &&
                            anchor.z <= c.squareHi.y);
            }
            for (float d : densities) {
                const uint32_t n = c.CountAt(d);
                EXPECT_EQ(n % 3, 0u);
                for (uint32_t i = c.first; i < c.first + n; ++i) out.kept[d].insert(int(m.indices[i] / perPart));
            }
        }
        return out;
    };
    const Cut ca = cut(a, full), cb = cut(b, cheap);
    EXPECT_EQ(ca.squares, cb.squares);
    for (size_t i = 0; i < densities.size(); ++i) {
        const float d = densities[i];
        // Both looks keep the same parts, an even share of them, and more as the density rises.
        EXPECT_EQ(ca.kept.at(d), cb.kept.at(d)) << d;
        EXPECT_NEAR(float(ca.kept.at(d).size()) / parts, d, 0.08f) << d;
        if (i > 0)
            EXPECT_TRUE(std::includes(ca.kept.at(d).begin(), ca.kept.at(d).end(), ca.kept.at(densities[i - 1]).begin(),
                                      ca.kept.at(densities[i - 1]).end()))
                << d;
    }
    EXPECT_EQ(ca.kept.at(1.f).size(), size_t(parts));
}

TEST(MeshClusters, SmallMeshesAndBadIndicesAreDrawnWhole) {
    Mesh bad = Ring(400, 90), few = Ring(10, 90);
    bad.indices.back() = uint32_t(bad.positions.size());
    few.pieces.clear();
    // Made of parts, the same few triangles are cut: into the same squares as any mesh of parts.
    const MeshClusters parts = MeshClusters::Build(Ring(10, 90));
    ASSERT_EQ(parts.clusters.size(), 10u);
    for (const auto& c : parts.clusters) EXPECT_EQ(c.squareHi - c.squareLo, Vector2(MeshClusters::kPatchSize));
    const struct {
        const char* what;
        Mesh mesh;
    } cases[] = {
        {"few triangles", few},
        {"many triangles in a small space", Ring(400, 5)},
        {"an index past the vertices", bad},
    };
    for (const auto& c : cases) {
        const MeshClusters patches = MeshClusters::Build(c.mesh);
        EXPECT_TRUE(patches.clusters.empty()) << c.what;
        EXPECT_TRUE(patches.indices.empty()) << c.what;
    }
}

TEST(ScreenCover, JoinsTouchedTilesIntoFewRectangles) {
    using R = ScreenCover::Rect;
    const struct {
        const char* what;
        std::vector<std::array<float, 4>> added;
        std::vector<R> want;
    } cases[] = {
        {"nothing", {}, {}},
        {"one pixel", {{40, 40, 41, 41}}, {{32, 32, 64, 64}}},
        {"a tile edge exactly", {{0, 0, 32, 32}}, {{0, 0, 32, 32}}},
        {"a button across tiles stacks into one", {{10, 10, 70, 80}}, {{0, 0, 96, 96}}},
        {"clipped to the screen", {{-50, 90, 20, 500}}, {{0, 64, 32, 100}}},
        {"two apart stay apart", {{0, 0, 10, 10}, {100, 0, 110, 10}}, {{0, 0, 32, 32}, {96, 0, 120, 32}}},
        {"empty and off screen ignored", {{5, 5, 5, 20}, {200, 0, 300, 10}, {0, 120, 10, 130}}, {}},
    };
    for (const auto& c : cases) {
        ScreenCover cover(120, 100);
        for (const auto& a : c.added) cover.Add(a[0], a[1], a[2], a[3]);
        EXPECT_EQ(cover.Rects(), c.want) << c.what;
    }
}

// One draw command often holds elements far apart (one texture serves the whole interface):
// the cover follows its triangles, not the command's bounds, or the cached interface would be
// laid over the whole world.
TEST(ScreenCover, AnInterfaceCommandCoversOnlyWhereItsTrianglesAre) {
    ImDrawList list(nullptr);
    auto quad = [&list](float x0, float y0, float x1, float y1) {
        const auto base = ImDrawIdx(list.VtxBuffer.Size);
        for (ImVec2 p : {ImVec2(x0, y0), ImVec2(x1, y0), ImVec2(x1, y1), ImVec2(x0, y1)}) list.VtxBuffer.push_back({p, ImVec2(0, 0), 0xffffffff});
        for (int i : {0, 1, 2, 0, 2, 3}) list.IdxBuffer.push_back(ImDrawIdx(base + i));
    };
    quad(4, 4, 20, 20);        // a corner icon
    quad(200, 150, 230, 190);  // a button across the screen
    ImDrawCmd cmd;
    cmd.ClipRect = ImVec4(0, 0, 256, 192);
    cmd.ElemCount = unsigned(list.IdxBuffer.Size);
    list.CmdBuffer.push_back(cmd);
    ImDrawList* lists[] = {&list};
    ImDrawData dd;
    dd.Valid = true;
    dd.CmdLists = lists;
    dd.CmdListsCount = 1;
    dd.DisplayPos = ImVec2(0, 0);
    dd.DisplaySize = ImVec2(256, 192);
    using R = ScreenCover::Rect;
    EXPECT_EQ(CoverOf(dd, 256, 192), (std::vector<R>{{0, 0, 32, 32}, {192, 128, 256, 192}}));
    // A clip narrower than the triangles bounds them.
    list.CmdBuffer[0].ClipRect = ImVec4(0, 0, 256, 160);
    EXPECT_EQ(CoverOf(dd, 256, 192), (std::vector<R>{{0, 0, 32, 32}, {192, 128, 256, 192}}));
    list.CmdBuffer[0].ClipRect = ImVec4(0, 0, 100, 100);
    EXPECT_EQ(CoverOf(dd, 256, 192), (std::vector<R>{{0, 0, 32, 32}}));
}

TEST(PlaneOnScreen, TheLakesPartOfTheScreen) {
    using R = PlaneOnScreen::Rect;
    // An eye 2 m above a lake at height 0, 200 × 100 pixels, 60 degrees high.
    const Matrix4 proj = glm::perspective(glm::radians(60.f), 2.f, 0.1f, 1000.f);
    auto look = [&](Vector3 dir) { return proj * glm::lookAt(Vector3(0, 2, 0), Vector3(0, 2, 0) + dir, Vector3(0, 1, 0)); };
    auto square = [](float x0, float z0, float x1, float z1) {
        return std::array<Vector3, 4>{Vector3(x0, 0, z0), Vector3(x0, 0, z1), Vector3(x1, 0, z1), Vector3(x1, 0, z0)};
    };
    const auto lake = square(-100, -100, 100, 100);  // round the eye, reaching behind it
    const struct {
        const char* what;
        Matrix4 viewProj;
        std::array<Vector3, 4> corners;
        int margin;
        R want;
    } cases[] = {
        // The far shore 100 m out lies just under the horizon (the middle row, 50).
        {"level look: all below the far shore", look({0, 0, -1}), lake, 0, {0, 0, 200, 49}},
        {"the margin grows it, the target clips it", look({0, 0, -1}), lake, 3, {0, 0, 200, 52}},
        {"looking down: the whole screen", look({0, -1, -0.2f}), lake, 0, {0, 0, 200, 100}},
        {"looking up at the sky: nothing", look({0, 1, -0.3f}), lake, 0, {}},
        {"a pond ahead, to the right and off the edge", look({0, 0, -1}), square(2, -30, 12, -10), 0, {105, 32, 200, 45}},
        {"a pond behind the eye: nothing", look({0, 0, -1}), square(-10, 10, 10, 30), 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaneOnScreen::Bounds(c.viewProj, c.corners, 200, 100, c.margin), c.want) << c.what;
}

TEST(PlaneOnScreen, ANarrowedViewKeepsOnlyWhatLandsInItsRect) {
    const Matrix4 viewProj = glm::perspective(glm::radians(60.f), 2.f, 0.1f, 1000.f) *
                             glm::lookAt(Vector3(0, 2, 0), Vector3(0, 2, -1), Vector3(0, 1, 0));
    const PlaneOnScreen::Rect lower{0, 0, 200, 49};  // the lake's part of a 200 × 100 target
    const Matrix4 narrowed = PlaneOnScreen::Narrowed(viewProj, lower, 200, 100);
    auto inside = [](const Matrix4& m, Vector3 p) {
        const Vector4 c = m * Vector4(p, 1);
        return c.w > 0 && std::fabs(c.x) <= c.w && std::fabs(c.y) <= c.w;
    };
    auto pixel = [&](Vector3 p) {
        const Vector4 c = viewProj * Vector4(p, 1);
        return Vector2((c.x / c.w * 0.5f + 0.5f) * 200, (c.y / c.w * 0.5f + 0.5f) * 100);
    };
    const struct {
        const char* what;
        Vector3 at;
    } cases[] = {
        {"the water near by", {0, 0, -10}},      {"the far shore's foot", {30, 0, -100}},
        {"a tree top on the far bank", {0, 8, -100}}, {"the sky overhead", {0, 50, -20}},
        {"behind the eye", {0, 0, 10}},          {"off to the side", {-300, 0, -10}},
    };
    for (const auto& c : cases) {
        const Vector2 px = pixel(c.at);
        const bool want = inside(viewProj, c.at) && px.x >= 0 && px.x <= 200 && px.y >= 0 && px.y <= 49;
        EXPECT_EQ(inside(narrowed, c.at), want) << c.what;
    }
    // An empty rect narrows nothing.
    EXPECT_EQ(PlaneOnScreen::Narrowed(viewProj, {}, 200, 100), viewProj);
}

TEST(SunkParts, OnlyWhatSinksIntoGroundUnderTheWater) {
    // Ground sloping down into a lake: dry above x = 0, under the water (surface at 0.1) below.
    auto ground = [](const Vector3& p) { return -0.1f * p.x; };
    const float surface = 0.1f;
    auto post = [](float x, float bottom, float top) {
        Mesh m = Mesh::Box(Vector3(0.2f, top - bottom, 0.2f));
        Mesh placed;
        placed.Append(m, glm::translate(Matrix4(1.f), Vector3(x, (top + bottom) * 0.5f, 0)));
        return placed;
    };
    const struct {
        const char* what;
        Mesh mesh;
        bool sunk;
    } cases[] = {
        {"a post driven into the bed", post(20, -2.5f, 0.5f), true},
        {"a reed standing on the bed", post(20, -2.f, 0.5f), false},
        {"only a hair under the bed", post(20, -2.03f, 0.5f), false},
        {"a post sunk into dry ground", post(-10, 0.5f, 2.f), false},
        {"a float on the water", post(20, -0.1f, 0.2f), false},
    };
    for (const auto& c : cases) {
        const auto parts = SunkParts::Find(c.mesh, Matrix4(1.f), ground, surface);
        EXPECT_EQ(!parts.empty(), c.sunk) << c.what;
        // The spheres hold the sunk end of the post (its corners may stand in two squares).
        for (const Vector3 corner : {Vector3(19.9f, -2.5f, -0.1f), Vector3(20.1f, -2.5f, 0.1f)}) {
            bool held = parts.empty();
            for (const auto& p : parts) held = held || glm::length(corner - p.centre) <= p.radius + 1e-4f;
            EXPECT_TRUE(held) << c.what;
        }
    }
    // Placed by its model matrix: the same post moved out over dry ground is not sunk there.
    EXPECT_TRUE(SunkParts::Find(post(20, -2.5f, 0.5f), glm::translate(Matrix4(1.f), Vector3(-40, 2.5f, 0)), ground, surface).empty());
}

TEST(MirrorKeep, APictureServesAgainOnlyWhileTheViewBarelyMoves) {
    const Camera* eye = reinterpret_cast<const Camera*>(0x10);
    const Camera* other = reinterpret_cast<const Camera*>(0x20);
    const MirrorKeep::View drawn{eye, Vector3(0, 1.7f, 0), Vector3(0, 0, 1), Vector3(0, 1, 0),
                                 glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.1f, 600.f), 0.f, 480, 270};
    auto turned = [&](float degrees) {
        MirrorKeep::View v = drawn;
        v.forward = Vector3(glm::rotate(Matrix4(1.f), glm::radians(degrees), Vector3(0, 1, 0)) * Vector4(drawn.forward, 0));
        return v;
    };
    auto with = [&](auto change) {
        MirrorKeep::View v = drawn;
        change(v);
        return v;
    };
    const struct {
        const char* what;
        MirrorKeep::View now;
        int shown, frames;
        bool serves;
    } cases[] = {
        {"the same view, once shown, two allowed", drawn, 1, 2, true},
        {"shown as often as allowed", drawn, 2, 2, false},
        {"High allows one: drawn every frame", drawn, 1, 1, false},
        {"a breath of sway", with([](auto& v) { v.position.y += 0.01f; }), 1, 2, true},
        {"a step", with([](auto& v) { v.position.z += 0.1f; }), 1, 2, false},
        {"a tenth of a degree's turn", turned(0.1f), 1, 2, true},
        {"a turn of a degree", turned(1.f), 1, 2, false},
        {"another camera", with([&](auto& v) { v.camera = other; }), 1, 2, false},
        {"other water", with([](auto& v) { v.waterLevel = 0.5f; }), 1, 2, false},
        {"the window resized", with([](auto& v) { v.width = 640; }), 1, 2, false},
        {"zoomed", with([](auto& v) { v.proj = glm::perspective(glm::radians(40.f), 16.f / 9.f, 0.1f, 600.f); }), 1, 2, false},
    };
    for (const auto& c : cases) EXPECT_EQ(MirrorKeep::StillServes(drawn, c.now, c.shown, c.frames), c.serves) << c.what;
    // Nothing drawn yet serves nothing.
    EXPECT_FALSE(MirrorKeep::StillServes(MirrorKeep::View{}, drawn, 0, 2));
}
