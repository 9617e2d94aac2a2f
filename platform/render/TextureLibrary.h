#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lakeside {

// An RGBA8 picture, rows from the top.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool repeat = true;
};

// The game's textures are generated, never loaded: grass, sand, rock, bark, leaves, wood,
// reed, water, checker, white, soft (a round particle), drop (a rain streak) and the sky
// cloud layers "sky/clear", "sky/cloudy", "sky/rain", "sky/storm". The same name always
// gives the same pixels. Unknown names give null (the renderer then draws plain colour).
class TextureLibrary {
public:
    static std::shared_ptr<const Texture> Get(const std::string& name);
    static bool Known(const std::string& name);
    static const std::vector<std::string>& Names();
    // Share of the sky covered by cloud for a sky texture name, 0..1 (0 for other names).
    static float CloudCover(const std::string& skyTexture);
};

}  // namespace lakeside
