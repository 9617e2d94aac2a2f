/*
 * Turns stored level numbers into values for the renderer and the listener, with no state of its
 * own. An unknown level gives an empty result, or -1 for the volume, and callers then leave the
 * current value alone.
 */
#include "settings/SettingsRules.h"

namespace lakeside {

std::optional<TerrainDistances> TerrainForLevel(int level) {
    switch (level) {
        case 2: return TerrainDistances{40, 120, 50, 150};
        case 1: return TerrainDistances{130, 70, 35, 100};
        case 0: return TerrainDistances{200, 25, 5, 50};
        default: return std::nullopt;
    }
}

std::optional<DetailDistances> DetailsForLevel(int level) {
    switch (level) {
        case 2: return DetailDistances{50, 0.6f};
        case 1: return DetailDistances{30, 0.3f};
        case 0: return DetailDistances{15, 0.23f};
        default: return std::nullopt;
    }
}

// With sounds at 0 the result is 0 whatever the step. With sounds at 1, a step out of range counts
// as 1.0. Sounds at 2 gives -1, which cannot be mistaken for silence.
float ListenerVolume(int sounds, int volumeStep) {
    if (sounds != 0 && sounds != 1) return -1;
    const float step = volumeStep >= 0 && volumeStep < kVolumeStepCount ? kVolumeSteps[volumeStep] : 1.f;
    return sounds == 1 ? step : 0.f;
}

std::optional<WaterSurface::RenderMode> WaterModeForLevel(int level) {
    switch (level) {
        case 0: return WaterSurface::RenderMode::Simple;
        case 1: return WaterSurface::RenderMode::Reflective;
        case 2: return WaterSurface::RenderMode::Refractive;
        default: return std::nullopt;
    }
}

}  // namespace lakeside
