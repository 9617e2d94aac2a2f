#pragma once
#include <string>

namespace lakeside {

class World;

// Registers every location scene under its scene name from the catalog's map table, the
// map panel ("Panel/Play") and the other world templates, and the map pictures. Call once at
// start-up after the game-state object exists. contentDir empty: the usual content folder.
void RegisterWorldContent(World& world, const std::string& contentDir = {});

}  // namespace lakeside
