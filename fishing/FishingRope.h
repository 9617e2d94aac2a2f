#pragma once
#include <memory>
#include <vector>
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace lakeside {

class LineRenderer;
class Material;
class Rigidbody;
class RopeLink;
class TerrainCollider;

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

    // While the rig rests on the water the line is drawn as it hangs, sagging from the tip
    // onto the water and lying on it out to the rig end; the chain itself is left alone (its
    // links settle in kinks that read as zig-zags standing above the water).
    bool drawResting = false;
    float restingWaterLevel = 0;

    // Changes of a link's slack smaller than this are not followed (metres).
    static constexpr float kSlackTremble = 0.0005f;
    // A link or the rig end standing higher than this above all the ground around it makes
    // no ground contacts that step (metres): far more than it moves in one.
    static constexpr float kGroundReach = 0.5f;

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
    void DrawResting(const Vector3& tip, const Vector3& end, size_t leaderFrom);
    void destroyLinks();
    void FindGround();
    // Ground contacts only for rig bodies near enough to the ground to make any.
    void KeepGroundContactsNear();
    bool GroundWithinReach(const Vector3& world) const;
    bool initialised_ = false;
    int groundSteps_ = 0;  // until the ground is looked up again
    static constexpr int kGroundLookupSteps = 150;
    std::vector<Ref<TerrainCollider>> ground_;  // empty: every body keeps its ground contacts
    struct GroundView {
        const TerrainCollider* terrain;
        Matrix4 toLocal;
        float scaleY;
    };
    std::vector<GroundView> groundViews_;  // this step's
};

}  // namespace lakeside
