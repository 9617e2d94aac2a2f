/*
 * Exercises the render components through the values they return: mesh data, camera projections,
 * fog and sky, terrain height and detail, and particle counts. Tests that need objects build their
 * own World, create a GameObject in it, add the component and then place or step it by hand.
 * Screen size, render settings, quality level and registered meshes are reached through static
 * calls instead, so a test sets what it relies on before checking it.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/engine/Screen.h"

using namespace lakeside;

TEST(Mesh, BuiltinShapesAreValidAndFaceOutward) {
    std::vector<std::pair<std::string, std::shared_ptr<const Mesh>>> shapes;
    for (const char* shape : {"box", "sphere", "capsule", "cylinder", "cone", "plane", "quad", "water"})
        shapes.emplace_back(shape, MeshLibrary::Resolve(shape, {Vector3(2, 3, 2), 12}));
    shapes.emplace_back("disc", std::make_shared<Mesh>(Mesh::Disc(1.5f, 10)));
    for (const auto& [shape, m] : shapes) {
        // Stops here on a null mesh, since the checks below dereference it.
        ASSERT_TRUE(m) << shape;
        EXPECT_TRUE(m->Valid()) << shape;
        EXPECT_GT(m->triangleCount(), 0u) << shape;
        // Every triangle's winding agrees with its vertex normals (lighting and culling rely on it),
        // and none has no area (a pole's or a tip's second half of a quad costs and draws nothing).
        int against = 0, flat = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            Vector3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], c = m->positions[m->indices[i + 2]];
            // The cross product points to the side the winding faces, and its length is twice the
            // area: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
            Vector3 n = glm::cross(b - a, c - a);
            // A triangle without area has no direction to compare, so it is counted and skipped.
            if (glm::length(n) < 1e-8f) {
                ++flat;
                continue;
            }
            // Only the sign matters, so the summed normals need no scaling. On curved shapes a
            // vertex normal may lean away from the face, but not past 90 degrees in sum.
            if (glm::dot(n, m->normals[m->indices[i]] + m->normals[m->indices[i + 1]] + m->normals[m->indices[i + 2]]) < 0) ++against;
        }
        EXPECT_EQ(against, 0) << shape;
        EXPECT_EQ(flat, 0) << shape;
    }
    EXPECT_EQ(MeshLibrary::Resolve("box", {}), MeshLibrary::Resolve("box", {}));  // cached
    EXPECT_FALSE(MeshLibrary::Resolve("no-such-mesh"));
}

TEST(Mesh, RegisteredMeshesAndBadData) {
    Mesh m = Mesh::Box(Vector3(1));
    EXPECT_TRUE(m.Valid());
    MeshLibrary::Register("test/fish", m);
    EXPECT_TRUE(MeshLibrary::Resolve("test/fish"));
    Mesh broken = m;
    // Three indices are added so the count still makes whole triangles; only 9999 is out of range.
    broken.indices.push_back(9999);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    EXPECT_FALSE(broken.Valid());
    Mesh skinned = m;
    // Both arrays match the vertex count, leaving one thing wrong: bone 3, when two bind poses
    // allow only 0 and 1.
    skinned.boneIndices.assign(m.positions.size(), glm::u8vec4(3, 0, 0, 0));
    skinned.boneWeights.assign(m.positions.size(), Vector4(1, 0, 0, 0));
    skinned.bindPoses.assign(2, Matrix4(1.f));
    EXPECT_FALSE(skinned.Valid()) << "a bone index past the bind poses";
    EXPECT_TRUE(MeshLibrary::Unregister("test/fish"));
}

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
    World w;
    Screen::SetSize(1280, 720);
    GameObject* g = w.CreateObject("Main Camera");
    g->tag = "MainCamera";
    auto* cam = g->AddComponent<Camera>();
    g->transform.SetPosition(Vector3(1, 2, 3));
    g->transform.SetLocalEulerAngles(Vector3(10, 30, 0));
    EXPECT_EQ(Camera::main(), cam);

    // The point straight ahead lands in the middle of the screen.
    Vector3 ahead = g->transform.position() + g->transform.forward() * 10.f;
    // x and y are pixels, z is the distance in front of the camera. Half of 1280 by 720 is (640,
    // 360).
    Vector3 s = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 640, 0.01);
    EXPECT_NEAR(s.y, 360, 0.01);
    EXPECT_NEAR(s.z, 10, 1e-3);
    // Right of the camera is right on screen, above is up (bottom-left origin).
    EXPECT_GT(cam->WorldToScreenPoint(ahead + g->transform.right()).x, 640);
    EXPECT_GT(cam->WorldToScreenPoint(ahead + g->transform.up()).y, 360);
    EXPECT_LT(cam->WorldToScreenPoint(g->transform.position() - g->transform.forward()).z, 0) << "behind";

    for (Vector3 p : {Vector3(100, 50, 0), Vector3(1200, 700, 0), Vector3(640, 360, 0)}) {
        Ray r = cam->ScreenPointToRay(p);
        EXPECT_NEAR(glm::length(r.direction), 1, 1e-4);
        // Every point along the ray must project to the pixel it came from, so the distance of 25
        // is arbitrary.
        Vector3 back = cam->WorldToScreenPoint(r.GetPoint(25));
        EXPECT_NEAR(back.x, p.x, 0.05);
        EXPECT_NEAR(back.y, p.y, 0.05);
        // The 7 is a depth in front of the camera, not a world z.
        Vector3 wp = cam->ScreenToWorldPoint(Vector3(p.x, p.y, 7));
        EXPECT_NEAR(cam->WorldToScreenPoint(wp).z, 7, 1e-3);
    }
}

TEST(RenderSettings, FogSkySunAndSceneReset) {
    World w;
    w.RegisterScene("A", [](World&) {});
    auto& rs = RenderSettings::Current();
    rs.fog = true;
    rs.fogMode = RenderSettings::FogMode::Linear;
    rs.fogStartDistance = 10;
    rs.fogEndDistance = 30;
    // The factor is the share left unfogged: 1 before the start, 0 past the end, and (30 - 20) /
    // (30 - 10) = 0.5 at 20.
    EXPECT_FLOAT_EQ(rs.FogFactor(5), 1);
    EXPECT_FLOAT_EQ(rs.FogFactor(20), 0.5f);
    EXPECT_FLOAT_EQ(rs.FogFactor(50), 0);
    rs.fogMode = RenderSettings::FogMode::Exponential;
    rs.fogDensity = 0.01f;
    // 0.01 * 100 = 1, hence exp(-1), about 0.37.
    EXPECT_NEAR(rs.FogFactor(100), std::exp(-1.f), 1e-5);
    rs.fog = false;
    EXPECT_FLOAT_EQ(rs.FogFactor(1e6f), 1);

    // Weather code works on the sky material: its texture and tint win.
    rs.skybox = Material::Make();
    EXPECT_EQ(rs.EffectiveSkyTexture(), "sky/clear");
    rs.skybox->SetTexture("_MainTex", "sky/storm");
    rs.skybox->SetColor("_ColorTint", Color(1, 0.5f, 0.3f));
    EXPECT_EQ(rs.EffectiveSkyTexture(), "sky/storm");
    EXPECT_EQ(rs.EffectiveSkyTint(), Color(1, 0.5f, 0.3f));

    // The sun's direction follows its rotation about x (100 degrees: nearly straight down).
    GameObject* sun = w.CreateObject("Directional Light");
    sun->AddComponent<Light>();
    sun->transform.SetLocalEulerAngles(Vector3(100, 0, 0));
    // Forward turned 100 degrees about x has y = -sin(100), about -0.985.
    EXPECT_LT(rs.SunDirection().y, -0.95f);

    rs.fog = true;
    w.LoadScene("A");
    w.Step(0.02f);
    EXPECT_FALSE(RenderSettings::Current().fog) << "a new scene starts from the defaults";
    // A level past the last one is clamped: 7 reads back as 2.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST(Terrain, HeightsLodAndDistances) {
    World w;
    GameObject* g = w.CreateObject("Terrain");
    g->transform.SetPosition(Vector3(10, -2, 20));
    auto* t = g->AddComponent<Terrain>();
    // A ramp along x: 0 at the west edge, 1 at the east.
    std::vector<float> h(5 * 3);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 5; ++x) h[z * 5 + x] = x / 4.f;
    // Five by three samples over 40 by 20 units lie 10 apart; heights of 0 to 1 are scaled by 8.
    t->SetHeights(5, 3, h, Vector3(40, 8, 20));
    EXPECT_FLOAT_EQ(t->SampleHeight(Vector3(10, 0, 25)), -2);
    // x = 30 is 20 units in from the edge at 10, halfway up the ramp: 0.5 * 8 - 2 = 2.
    EXPECT_FLOAT_EQ(t->SampleHeight(Vector3(30, 0, 25)), 2);
    EXPECT_FLOAT_EQ(t->SampleHeight(Vector3(99, 0, 25)), 6) << "clamped to the edge";
    t->heightmapPixelError = 200;
    EXPECT_EQ(t->LodStep(), 4);
    auto fine = t->MeshForStep(1), coarse = t->MeshForStep(4);
    ASSERT_TRUE(fine && coarse);
    EXPECT_EQ(fine->vertexCount(), 15u);
    EXPECT_LT(coarse->vertexCount(), fine->vertexCount());
    EXPECT_TRUE(coarse->Valid());
    t->SetHeights(5, 3, std::vector<float>(4), Vector3(1));  // wrong count: no terrain, no crash
    EXPECT_FALSE(t->MeshForStep(1));
    // Without heights the ground is flat at the object's own y.
    EXPECT_FLOAT_EQ(t->SampleHeight(Vector3(30, 0, 25)), -2);
}

TEST(ParticleSystem, BurstsLifetimeAndStopping) {
    World w;
    GameObject* g = w.CreateObject("Splash");
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->emissionRate = 0;
    ps->bursts = {{0.f, 30}, {0.25f, 10}};
    ps->startLifetime = 1;
    // With no randomness and no steady rate, the counts below are exact.
    ps->randomness = 0;
    ps->gravityModifier = 1;
    ps->startSpeed = 2;
    ASSERT_TRUE(ps->isPlaying()) << "plays on awake";
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 30);
    // At 0.3 s the burst due at 0.25 has fired too, and nothing has reached its 1 s lifetime.
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 40);
    // At 0.8 s the 0.5 s duration is over, but the oldest particles have 0.2 s left.
    for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "still alive while particles fly";
    for (auto& p : ps->particles()) EXPECT_LT(p.velocity.y, 2.f) << "gravity pulls";
    for (int i = 0; i < 12; ++i) ps->Simulate(0.1f);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);

    // A looping rate emits steadily and Stop ends emission but lets particles finish.
    ps->looping = true;
    ps->bursts.clear();
    ps->emissionRate = 50;
    ps->maxParticles = 20;
    ps->Play();
    // 0.5 s at 50 a second would give 25 particles, and none is old enough to die, so the cap
    // decides.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.05f);
    EXPECT_EQ(ps->particleCount(), 20) << "capped";
    ps->Stop();
    // Unlike a system that ran out its duration, one told to stop no longer counts as playing
    // while its particles fly.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());
    ps->Simulate(2.f);
    EXPECT_TRUE(ps->isStopped());
}
