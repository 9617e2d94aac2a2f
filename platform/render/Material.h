#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace lakeside {

// How a surface looks. Named properties follow the usual shader names: "_Color" and
// "_MainTex" are the main colour and texture, "_EmissionColor" the glow; any other name is
// kept for the shader that reads it (the sky reads "_ColorTint").
class Material {
public:
    Material() = default;
    explicit Material(Color c) : color(c) {}
    static std::shared_ptr<Material> Make(Color c = {}, std::string texture = {});

    std::string name;
    Color color{1, 1, 1, 1};
    std::string texture;              // a procedural texture name (TextureLibrary); empty: none
    Vector2 textureScale{1, 1};
    Color emission{0, 0, 0, 1};
    bool transparent = false;         // blended, drawn after opaque surfaces
    bool lit = true;                  // false: colour as is, no sun or ambient
    bool water = false;               // animated waves, depth tint, sky reflection
    bool doubleSided = false;
    float smoothness = 0.15f;         // size of the sun highlight

    void SetColor(const std::string& property, const Color& c);
    Color GetColor(const std::string& property) const;
    bool HasColor(const std::string& property) const;
    void SetTexture(const std::string& property, const std::string& textureName);
    std::string GetTexture(const std::string& property) const;
    void SetFloat(const std::string& property, float v) { floats[property] = v; }
    float GetFloat(const std::string& property, float fallback = 0) const;

    bool operator==(const Material&) const = default;

    std::map<std::string, Color> colors;
    std::map<std::string, std::string> textures;
    std::map<std::string, float> floats;
};

}  // namespace lakeside
