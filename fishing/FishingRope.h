#pragma once
#include <memory>
#include <vector>
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace lakeside {

class LineRenderer;
class Material;
class RopeLink;

// The line between the rod tip and the rig end: a chain of spring-jointed links, drawn as one
// line from the tip guide through the links.
class FishingRope : public Component {
public:
    Transform* startPoint = nullptr;
    Transform* endPoint = nullptr;
    // The rig end marker the cast moves (the float body). The end point hangs from the chain
    // and trails it, so while a cast is out the straight length is taken to whichever is
    // farther; otherwise a chain held back by its own limits could never pay out.
    Transform* leadPoint = nullptr;
    Template lineCapsulePrefab;
    LineRenderer* lineRenderer = nullptr;
    int num_ofLinks = 10;
    std::shared_ptr<Material> RopeMaterial;
    bool islineReady = false;
    std::vector<RopeLink*> links;
    float rope_lenght = 0;

    // Changes of a link's slack smaller than this are not followed (metres).
    static constexpr float kSlackTremble = 0.0005f;

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    void RegenerateLine();
    void SetLinksNumber(int n);
    void ResetRope();
    GameObject* GetCapsuleLink(int i) const;
    void updateLinerenderer();

private:
    void updateLinerenderer(const Vector3& start);
    void destroyLinks();
    bool initialised_ = false;
};

}  // namespace lakeside
