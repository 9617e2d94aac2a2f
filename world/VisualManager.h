#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace lakeside {

class Material;
class World;
class Transform;

// Dresses the angler's figure from chosen indices: clothing, face, eyes, hair and cap.
// An object's material slots are the mesh renderers below it, in order.
class VisualManager : public Component {
public:
    enum Sex { Male = 0, Female = 1 };
    struct CHair {
        Ref<GameObject> Hair;     // shown without a cap
        Ref<GameObject> HairCap;  // shown with a cap; its last slot takes the cap
    };
    using Materials = std::vector<std::shared_ptr<Material>>;

    Sex sex = Male;
    int faceIndex = 0, HairIndex = 0, eyeIndex = 0;
    int capIndex = -1;
    bool withCap = false;
    int jacketIndex = 0, shoesIndex = 0, trousersIndex = 0, vestIndex = 0;
    int currentFaceIndex = -1, currentHairIndex = -1, currentCapIndex = -1, currentEyeIndex = -1;
    bool currentWithCap = false;
    int currentJacketIndex = -1, currentShoesIndex = -1, currentTrousersIndex = -1, currentVestIndex = -1;

    std::vector<CHair> hair_type;
    Materials cap_materials, eyes_materials, body_materials, jacket_materials, trousers_materials, shoes_materials,
        vest_materials;
    Ref<GameObject> eye_object, body_object, cloth_object, vest_object;

    void Start() override;
    void Update() override;
    void ChangeCloth();
    void ChangeFace();

    // A figure with a few jackets, trousers, shoes, vests, faces, eyes, hair styles and caps.
    static GameObject* BuildAngler(World& world, Transform* parent);
};

}  // namespace lakeside
