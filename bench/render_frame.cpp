// Median frame time of the window at 1280x720, timed as the game runs a frame (events, step,
// draw, buffer swap): the main menu, an empty location-sized scene (terrain, water, sky, fog,
// a camera), the demo lake with its props and panel, and the first real location (Poland) as a
// trip finds it, with its vegetation, the angler and the panels, in clear weather and in rain. Also prints the CPU time a frame costs
// over all threads (the software renderer's workers included), which a busy machine disturbs
// less than the wall clock. Needs a display (run under xvfb-run on a machine without one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <cstdio>
#include <vector>

#include "app/GameSetup.h"
#include "app/desktop/DemoScene.h"
#include "app/desktop/DesktopBackend.h"
#include "core/GameManager.h"
#include "core/PlayerData.h"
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

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Figures {
    double wallMs = -1;
    double cpuMs = 0;
    double mainMs = 0;  // the game's own thread: our code, vertex work and binning, the swap
    int drawCalls = 0;  // of the world in the last timed frame
    int triangles = 0;
};

// A location of the game: its map number, the weather of the trip and, when not below 0, one
// graphics level for quality, terrain, details and water, as a player who picks one level for
// everything would have them.
struct Trip {
    int map = -1;
    PlayerData::CCurrentLocation::WeatherType weather = PlayerData::CCurrentLocation::Clear;
    int level = -1;
};

Figures MedianFrame(const std::string& scene, int frames, Trip trip = {}) {
    World world;
    // The main menu comes with the game's setup, in a throw-away data folder.
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("lakeside-render-bench-" + std::to_string(getpid()));
    GameSetup setup;
    std::string error;
    const bool game = scene == "MainScene" || trip.map >= 0;
    if (game) {
        GameSetup::Options options;
        options.dataDir = data.string();
        if (!setup.Start(world, options, error)) {
            std::fprintf(stderr, "render bench: %s\n", error.c_str());
            return {};
        }
    } else {
        // The location scenes alone, without the game's persistent panels over them.
        DemoScene::Register(world);
    }
    world.RegisterScene("EmptyLocation", EmptyLocation);
    DesktopOptions o;
    o.vsync = false;
    o.dataDir = data.string();
    Figures out;
    {
        DesktopBackend backend(world, o);
        if (!backend.Init(error)) {
            std::fprintf(stderr, "render bench: %s\n", error.c_str());
            return {};
        }
        if (trip.map >= 0) {
            GameManager* gm = GameManager::Instance();
            if (!gm || size_t(trip.map) >= gm->locationsData.size()) {
                std::fprintf(stderr, "render bench: no location %d\n", trip.map);
                return {};
            }
            if (trip.level >= 0) {
                backend.StepAndDraw(1.f / 60.f);  // the profile loads
                PlayerData& pd = gm->_playerData;
                pd.graphicsLevel = pd.terrainLevel = pd.detailsLevel = pd.waterLevel = trip.level;
                QualitySettings::SetQualityLevel(trip.level);
            }
            auto& at = gm->_playerData.CurrentLocationInfo;
            at.mapID = trip.map;
            at.locationType = PlayerData::CCurrentLocation::Normal;
            at.weatherType = trip.weather;
            at.dayType = PlayerData::CCurrentLocation::Noon;
            world.LoadScene(gm->locationsData[size_t(trip.map)].sceneName);
        } else {
            world.LoadScene(scene);
        }
        // Uploads, panel animations and the location's fade-in, then the angler stands still.
        for (int i = 0; i < (trip.map >= 0 ? 120 : 30); ++i) backend.StepAndDraw(1.f / 60.f);
        std::vector<double> ms, cpu, main;
        for (int i = 0; i < frames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            double c0 = CpuMs(), m0 = ThreadMs();
            backend.StepAndDraw(1.f / 60.f);
            main.push_back(ThreadMs() - m0);
            cpu.push_back(CpuMs() - c0);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        // A look at what was timed: LAKESIDE_BENCH_SHOTS names a folder for one picture per scene.
        if (const char* dir = std::getenv("LAKESIDE_BENCH_SHOTS"); dir && *dir) {
            backend.StepAndDraw(1.f / 60.f);
            const std::string name = trip.level < 0 ? scene : scene + "-" + std::to_string(trip.level);
            if (!backend.SaveScreenshot((fs::path(dir) / (name + ".png")).string(), error))
                std::fprintf(stderr, "render bench: %s\n", error.c_str());
        }
        std::sort(ms.begin(), ms.end());
        std::sort(cpu.begin(), cpu.end());
        std::sort(main.begin(), main.end());
        out = {ms[ms.size() / 2], cpu[cpu.size() / 2], main[main.size() / 2], backend.drawCalls(), backend.triangles()};
    }
    if (game) setup.Shutdown();
    std::error_code ec;
    fs::remove_all(data, ec);
    return out;
}

void BM_RenderFrame(benchmark::State& state, std::string scene, Trip trip) {
    Figures f;
    for (auto _ : state) {
        f = MedianFrame(scene, 240, trip);
        if (f.wallMs < 0) {
            state.SkipWithError("no window");
            return;
        }
        state.SetIterationTime(f.wallMs / 1000.0);
    }
    state.counters["median_ms"] = f.wallMs;
    state.counters["cpu_ms"] = f.cpuMs;
    state.counters["main_thread_ms"] = f.mainMs;
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["triangles"] = f.triangles;
    const std::string what =
        trip.level < 0 ? scene : scene + " at graphics level " + QualitySettings::LevelName(trip.level);
    std::printf("render %s: median frame %.2f ms at 1280x720 (CPU %.1f ms over all threads, %.1f ms on the game's thread; "
                "%d draws, %d triangles)\n",
                what.c_str(), f.wallMs, f.cpuMs, f.mainMs, f.drawCalls, f.triangles);
}

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    if (!DesktopBackend::Available(why)) {
        std::printf("render bench skipped: %s\n", why.c_str());
        return 0;
    }
    using W = PlayerData::CCurrentLocation;
    const struct {
        const char* name;
        std::string scene;
        Trip trip;
    } scenes[] = {{"render/main_menu", "MainScene", {}},
                  {"render/empty_location", "EmptyLocation", {}},
                  {"render/demo_lake", DemoScene::kLake, {}},
                  {"render/poland_clear", "poland_clear", {0, W::Clear}},
                  {"render/poland_rain", "poland_rain", {0, W::CloudyRain}}};
    for (const auto& s : scenes)
        benchmark::RegisterBenchmark(s.name, BM_RenderFrame, s.scene, s.trip)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (int level = 0; level < QualitySettings::LevelCount(); ++level)
        benchmark::RegisterBenchmark(("render/location_level_" + std::to_string(level)).c_str(), BM_RenderFrame,
                                     std::string("poland"), Trip{0, W::Clear, level})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
