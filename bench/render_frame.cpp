// Median frame time of the window's renderer at 1280x720: an empty location-sized scene
// (terrain, water, sky, fog, a camera) and the demo lake with its props and panel.
// Needs a display (run under xvfb-run on a machine without one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/desktop/DemoScene.h"
#include "app/desktop/DesktopBackend.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/render/WaterSurface.h"

using namespace lakeside;

namespace {

void EmptyLocation(World& w) {
    auto& rs = RenderSettings::Current();
    rs.fog = true;
    rs.fogDensity = 0.008f;
    rs.skyTexture = "sky/cloudy";
    GameObject* sun = w.CreateObject("Directional Light");
    sun->AddComponent<Light>();
    sun->transform.SetLocalEulerAngles(Vector3(40, 200, 0));
    GameObject* cam = w.CreateObject("Main Camera");
    cam->AddComponent<Camera>()->farClipPlane = 600;
    cam->transform.SetPosition(Vector3(0, 2, -40));
    cam->transform.SetLocalEulerAngles(Vector3(6, 0, 0));
    GameObject* ground = w.CreateObject("Terrain");
    ground->transform.SetPosition(Vector3(-150, -3, -150));
    auto* t = ground->AddComponent<Terrain>();
    const int res = 161;
    std::vector<float> h(size_t(res) * res);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            float dx = x - 80.f, dz = z - 80.f;
            h[size_t(z) * res + x] = std::min(1.f, std::max(0.f, (std::sqrt(dx * dx + dz * dz) - 30.f) * 0.01f + 0.08f));
        }
    t->SetHeights(res, res, std::move(h), Vector3(300, 30, 300));
    GameObject* water = w.CreateObject("Water");
    auto* mr = water->AddComponent<MeshRenderer>("water", MeshParams{Vector3(220, 1, 220), 120});
    mr->material->water = true;
    water->AddComponent<WaterSurface>();
}

double MedianFrameMs(const char* scene, int frames) {
    World world;
    world.RegisterScene("EmptyLocation", EmptyLocation);
    DemoScene::Register(world);
    DesktopOptions o;
    o.vsync = false;
    DesktopBackend backend(world, o);
    std::string error;
    if (!backend.Init(error)) {
        std::fprintf(stderr, "render bench: %s\n", error.c_str());
        return -1;
    }
    world.LoadScene(scene);
    for (int i = 0; i < 10; ++i) backend.StepAndDraw(1.f / 60.f);  // uploads and warm-up
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        backend.StepAndDraw(1.f / 60.f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void BM_RenderFrame(benchmark::State& state, const char* scene) {
    double median = 0;
    for (auto _ : state) {
        median = MedianFrameMs(scene, 120);
        if (median < 0) {
            state.SkipWithError("no window");
            return;
        }
        state.SetIterationTime(median / 1000.0);
    }
    state.counters["median_ms"] = median;
    std::printf("render %s: median frame %.2f ms at 1280x720\n", scene, median);
}

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    if (!DesktopBackend::Available(why)) {
        std::printf("render bench skipped: %s\n", why.c_str());
        return 0;
    }
    benchmark::RegisterBenchmark("render/empty_location", BM_RenderFrame, "EmptyLocation")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("render/demo_lake", BM_RenderFrame, DemoScene::kLake)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
