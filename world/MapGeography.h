#pragma once
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace lakeside {

// The coastlines behind the location map: simplified outlines of Europe (with the north of
// Africa and the Near East) and of North America, in map units (the map panel's units, origin
// at its centre, y up). Europe is drawn on a conic projection gently pulled so that each pin
// stands in its own country; North America is a second, smaller sheet to the left. The
// outlines, ridges and rivers are authored in degrees in the content folder (kFile).
class MapGeography {
public:
    static constexpr const char* kFile = "map/geography.json";

    // Reads <contentDir>/map/geography.json, projects it and makes it the geography the map
    // shows; reading the same folder again does nothing. Throws ContentError naming the file,
    // the entry and the field of the first problem, and then keeps the geography it had.
    static void Load(const std::string& contentDir);

    enum class Kind { Land, Water };  // Water cuts a lake or an inland sea out of the land

    struct Shape {
        std::string name;
        Kind kind = Kind::Land;
        bool icy = false;  // ice sheet (Greenland)
        std::vector<Vector2> points;
    };
    // A mountain chain: a line along its crest, how high and how broad (map units) it reads.
    struct Ridge {
        std::vector<Vector2> points;
        float height = 1;
        float width = 20;
    };

    // Empty until Load has succeeded.
    static const std::vector<Shape>& Shapes();
    static const std::vector<Ridge>& Ridges();
    // The great rivers, each from its source to its mouth.
    static const std::vector<std::vector<Vector2>>& Rivers();

    // Whether a map point is land (inside a land outline and outside every water outline).
    static bool IsLand(Vector2 p);
    // The name of the land outline under a map point, empty over water.
    static std::string LandAt(Vector2 p);

    // The projections of the two sheets, degrees east and north to map units.
    static Vector2 Europe(float lon, float lat);
    static Vector2 America(float lon, float lat);
};

}  // namespace lakeside
