#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/TextureLibrary.h"

namespace lakeside {

// Sprites that are whole pictures painted in code (a world map, say) rather than icons drawn
// from meshes. Each name has a painter that runs once, on the first Get, so a picture costs
// nothing until a window shows it; headless nothing asks for it.
class PictureRegistry {
public:
    using Painter = std::function<std::shared_ptr<const Texture>()>;

    // Registering a name again replaces its painter (and drops the picture painted before).
    static void Register(const std::string& sprite, Painter painter);
    static bool Known(const std::string& sprite);
    // Starts painting every picture not painted yet on worker threads, so that a later Get
    // finds it ready (a window calls this as soon as pictures are registered).
    static void PrepareAll();
    // The picture, painted now if it was not yet (or waited for if a worker is painting it);
    // null for an unknown name or a failed painter.
    static std::shared_ptr<const Texture> Get(const std::string& sprite);
    // Bumped on every registration, so a backend can drop pictures it uploaded.
    static uint64_t revision();
};

}  // namespace lakeside
