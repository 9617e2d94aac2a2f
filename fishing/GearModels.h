#pragma once
#include <string>
#include "platform/engine/Math.h"

namespace lakeside {

class GameObject;
class Transform;

// The procedural gear: meshes for every model name the catalogs use, registered in the mesh
// library, and one template per model name that builds the piece with its behaviour (a rod
// with bones, guides and a reel seat; a reel with its spool line; a hook with a bait mount;
// a float; a bait or lure).
class GearModels {
public:
    // Rod blanks are made of this many bones, butt first.
    static constexpr int kRodBones = 8;

    // Idempotent.
    static void RegisterAll();

    // Builds the catalog piece `model` under parent, painted in tint ("#RRGGBB"); null for an
    // unknown model name.
    static GameObject* Instantiate(const std::string& model, const std::string& tint, Transform* parent);

    // "#RRGGBB" (or "RRGGBB"); fallback when it does not parse.
    static Color ParseTint(const std::string& tint, Color fallback = Color(0.6f, 0.6f, 0.6f));

    // Length in metres of a rod model's blank.
    static float RodLength(const std::string& model);
};

}  // namespace lakeside
