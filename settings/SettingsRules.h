#pragma once
#include <optional>

#include "platform/render/WaterSurface.h"

namespace lakeside {

// What a terrain level sets on the landscape.
struct TerrainDistances {
    float heightmapPixelError;
    float basemapDistance;
    float treeBillboardDistance;
    float treeDistance;
};

// What a details level sets on the grass and small props.
struct DetailDistances {
    float detailObjectDistance;
    float detailObjectDensity;
};

// The tables behind the graphics choices; a level outside a table gives nothing, so that
// part is left as it is.
std::optional<TerrainDistances> TerrainForLevel(int terrainLevel);
std::optional<DetailDistances> DetailsForLevel(int detailsLevel);
std::optional<WaterSurface::RenderMode> WaterModeForLevel(int waterLevel);

// Mouse look speed choices, as factors of the standard speed.
constexpr float kMouseSensitivities[] = {0.5f, 0.75f, 1.f, 1.5f, 2.f};
constexpr int kMouseSensitivityCount = 5;
// The standard "Mouse X"/"Mouse Y" per pixel of mouse motion.
constexpr float kStandardMouseSensitivity = 0.1f;

// Volume steps of the sound and of the music, as shares of full volume.
constexpr float kVolumeSteps[] = {0.25f, 0.5f, 0.75f, 1.f};
constexpr int kVolumeStepCount = 4;
// The menu music's own level at full volume.
constexpr float kMenuMusicVolume = 0.45f;
// The listener volume for the sounds switch (0 off, 1 on) and a volume step; -1 for a
// switch value outside its table (left unchanged).
float ListenerVolume(int sounds, int volumeStep);

// Window sizes offered (pixels).
struct WindowSize {
    int width, height;
};
constexpr WindowSize kWindowSizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
constexpr int kWindowSizeCount = 4;

}  // namespace lakeside
