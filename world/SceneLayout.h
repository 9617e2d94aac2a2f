#pragma once
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/json/Record.h"

namespace lakeside {

// The authored layout of one location scene (content/scenes/<scene>.json): the shape of the
// lake and its banks, the look of the place and where the props stand. Heights are metres
// relative to the water level; horizontal positions are (x, z) in metres.
struct SceneLayout {
    struct Island {
        Vector2 center{0, 0};
        float radius = 6;
        float height = 2;
        LK_FIELDS(center, radius, height)
    };
    // A spot on the bank given by its direction from the lake's centre (degrees, 0 = +x,
    // 90 = +z) and how far back from the water's edge it is.
    struct ShoreSpot {
        float angle = 0;
        float back = 4;
        LK_FIELDS(angle, back)
    };
    struct Jetty {
        float angle = 0;
        float length = 10;
        float width = 2;
        float height = 0.5f;  // deck above the water
        LK_FIELDS(angle, length, width, height)
    };
    // A short pier with a boat moored at its end; boat is "rowing", "motor" or "premium"
    // (the premium boat has no pier: the angler starts the trip seated in it).
    struct LandingStage {
        float angle = 0;
        float length = 9;
        std::string boat = "rowing";
        LK_FIELDS(angle, length, boat)
    };
    struct Vegetation {
        int trees = 80;
        float pineShare = 0.5f;      // 0 all broadleaf, 1 all pines
        float treeNear = 10;         // metres back from the water
        float treeFar = 90;
        float treeScaleMin = 0.8f;
        float treeScaleMax = 1.4f;
        int reedClumps = 30;
        std::vector<Vector2> reedArcs;  // degree ranges along the shore where reeds grow
        int lilies = 20;
        int rocks = 14;
        int bushes = 20;
        LK_FIELDS(trees, pineShare, treeNear, treeFar, treeScaleMin, treeScaleMax, reedClumps, reedArcs, lilies,
                  rocks, bushes)
    };
    struct Look {
        std::vector<float> grass{0.45f, 0.62f, 0.3f};
        std::vector<float> bark{0.45f, 0.34f, 0.25f};
        std::vector<float> pine{0.2f, 0.38f, 0.24f};
        std::vector<float> leaf{0.36f, 0.56f, 0.25f};
        std::vector<float> reed{0.62f, 0.66f, 0.38f};
        std::vector<float> rock{0.58f, 0.57f, 0.55f};
        std::vector<float> waterShallow{0.33f, 0.52f, 0.5f, 0.75f};
        std::vector<float> waterDeep{0.08f, 0.2f, 0.28f, 0.95f};
        std::vector<float> skyTop{0.22f, 0.46f, 0.82f};
        std::vector<float> skyHorizon{0.74f, 0.85f, 0.95f};
        std::vector<float> ambient{0.45f, 0.48f, 0.54f};
        // Sky tint, sun and fog colour per day stage: sunset, noon, dusk.
        std::vector<std::vector<float>> dayColors{{1.0f, 0.72f, 0.52f}, {1.0f, 0.97f, 0.92f}, {0.55f, 0.6f, 0.85f}};
        float fogDensity = 0.008f;
        float sunIntensity = 1.0f;
        float sunYaw = 200;
        float waveHeight = 0.04f;
        std::string ambience = "ambient_lake";
        LK_FIELDS(grass, bark, pine, leaf, reed, rock, waterShallow, waterDeep, skyTop, skyHorizon, ambient, dayColors,
                  fogDensity, sunIntensity, sunYaw, waveHeight, ambience)
    };

    std::string name;
    int seed = 1;
    float terrainSize = 300;
    int terrainResolution = 241;
    float waterLevel = 0;
    Vector2 lakeCenter{0, 0};
    std::vector<float> shoreRadii{60, 60, 60, 60};  // evenly spaced directions from angle 0
    std::vector<Island> islands;
    float shelfWidth = 5;     // shallows next to the bank
    float shelfDepth = 0.3f;  // depth at the shelf's outer edge
    float dropWidth = 5;      // the drop-off
    float dropDepth = 3;
    float deepRamp = 14;      // from the foot of the drop-off to the deepest water
    float maxDepth = 7;
    float bedNoise = 0.6f;
    float bankSlope = 0.08f;  // rise per metre next to the water
    float hillHeight = 14;
    float hillStart = 25;     // metres back from the water
    float hillWidth = 60;
    float roughness = 0.4f;
    ShoreSpot spawn;
    float spawnYaw = 0;       // extra turn from facing the lake
    Jetty jetty;
    std::vector<ShoreSpot> rodStands;
    std::vector<LandingStage> landingStages;
    Vegetation vegetation;
    Look look;

    LK_FIELDS(name, seed, terrainSize, terrainResolution, waterLevel, lakeCenter, shoreRadii, islands, shelfWidth,
              shelfDepth, dropWidth, dropDepth, deepRamp, maxDepth, bedNoise, bankSlope, hillHeight, hillStart,
              hillWidth, roughness, spawn, spawnYaw, jetty, rodStands, landingStages, vegetation, look)

    // Reads and checks a layout; throws ContentError naming the file and the field.
    static SceneLayout Load(const std::string& path);
    // The first problem of a layout, or empty when it can be built.
    std::string Problem() const;

    // The shore radius toward a direction (radians), smooth between the authored radii.
    float ShoreRadius(float angle) const;
    // Distance to the nearest water's edge: positive in the water, negative on land.
    float ShoreDistance(float x, float z) const;
    // Ground height relative to the water level at a point.
    float GroundHeight(float x, float z) const;
    // The point on the water's edge toward a direction (degrees), moved back by metres.
    Vector2 ShorePoint(float angleDegrees, float back) const;
    // Lowest and highest ground the terrain spans.
    float MinHeight() const { return -maxDepth - bedNoise - 1; }
    float MaxHeight() const { return hillHeight * 1.6f + 4; }

    static Color ToColor(const std::vector<float>& rgb, Color fallback = Color(1, 1, 1));
};

}  // namespace lakeside
