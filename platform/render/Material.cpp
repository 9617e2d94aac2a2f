/*
 * Routes named shader properties to a material's storage. The main colour, glow and main texture
 * live in plain fields, other names in the maps, so setters and getters must treat the same names
 * as special.
 */
#include "platform/render/Material.h"

namespace lakeside {

std::shared_ptr<Material> Material::Make(Color c, std::string tex) {
    auto m = std::make_shared<Material>(c);
    m->texture = std::move(tex);
    return m;
}

void Material::SetColor(const std::string& p, const Color& c) {
    // Kept out of the map so that the field and the named property cannot disagree.
    if (p == "_Color") color = c;
    else if (p == "_EmissionColor") emission = c;
    else colors[p] = c;
}

Color Material::GetColor(const std::string& p) const {
    if (p == "_Color") return color;
    if (p == "_EmissionColor") return emission;
    auto it = colors.find(p);
    // An unknown name yields a default Color without adding an entry; HasColor tells the two cases
    // apart.
    return it == colors.end() ? Color() : it->second;
}

bool Material::HasColor(const std::string& p) const {
    return p == "_Color" || p == "_EmissionColor" || colors.count(p) > 0;
}

void Material::SetTexture(const std::string& p, const std::string& t) {
    if (p == "_MainTex") texture = t;
    else textures[p] = t;
}

std::string Material::GetTexture(const std::string& p) const {
    if (p == "_MainTex") return texture;
    auto it = textures.find(p);
    return it == textures.end() ? std::string() : it->second;
}

float Material::GetFloat(const std::string& p, float fallback) const {
    auto it = floats.find(p);
    return it == floats.end() ? fallback : it->second;
}

}  // namespace lakeside
