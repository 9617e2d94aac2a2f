#include "fishing/FishingRope.h"

#include <algorithm>
#include <cmath>

#include "fishing/RopeLink.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace lakeside {

void FishingRope::Awake() {
    // The line must never push the angler around or tangle with itself.
    Physics::IgnoreLayerCollision(Layers::Rope, Layers::Player);
    Physics::IgnoreLayerCollision(Layers::Rope, Layers::Rope);
    Physics::IgnoreLayerCollision(Layers::Rope, Layers::Fish);
    // Links keep to the surface by height, and nothing on the line listens to the water's
    // trigger: its overlaps would only cost a penetration query per sunken link every step.
    Physics::IgnoreLayerCollision(Layers::Rope, Layers::Water);
    if (!lineCapsulePrefab) lineCapsulePrefab = Template::Find("RopeLink");
}

void FishingRope::LateUpdate() {
    if (!initialised_) return;
    // The rod tip guide sits deep under the angler's hand: its position is worked out once.
    Vector3 start = startPoint ? startPoint->position() : transform->position();
    updateLinerenderer(start);
    rope_lenght = startPoint && endPoint ? glm::distance(start, endPoint->position()) : 0.f;
    if (islineReady && startPoint && leadPoint) rope_lenght = std::max(rope_lenght, glm::distance(start, leadPoint->position()));
}

void FishingRope::FixedUpdate() {
    if (!initialised_) {
        // The rod hands over the start and end points right after building the rope.
        initialised_ = true;
        if (startPoint) {
            transform->SetPosition(startPoint->position());
            GameObject* anchor = startPoint->gameObject;
            auto* rb = anchor->GetComponent<Rigidbody>();
            if (!rb) rb = anchor->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
        }
        lineRenderer = GetComponent<LineRenderer>();
        RegenerateLine();
    }
    KeepGroundContactsNear();
    if (!islineReady) return;
    // A rig at rest still trembles by fractions of a millimetre; following that would change
    // the taut links' limits every step and keep the line from ever settling to sleep.
    float slack = rope_lenght * 0.125f;
    for (RopeLink* link : links)
        if (link && link->section_id == 0 && std::fabs(link->capsule_min_distance - slack) > kSlackTremble)
            link->capsule_min_distance = slack;
}

// The ground is what lies on the Terrain layer. Only height fields can be asked how far
// below a point they are; with anything else there, every body keeps its ground contacts.
// Looked up again every few seconds, in case the location adds ground later.
void FishingRope::FindGround() {
    groundSteps_ = kGroundLookupSteps;
    ground_.clear();
    for (Collider* c : world().FindObjectsOfType<Collider>()) {
        if (c->gameObject->layer != Layers::Terrain) continue;
        auto* terrain = dynamic_cast<TerrainCollider*>(c);
        if (!terrain) {
            ground_.clear();
            return;
        }
        ground_.emplace_back(terrain);
    }
}

bool FishingRope::GroundWithinReach(const Vector3& world) const {
    for (const GroundView& g : groundViews_) {
        if (!g.terrain) return true;
        const TerrainCollider& t = *g.terrain;
        Vector3 local = Vector3(g.toLocal * Vector4(world, 1.f)) - t.center;
        int nx = t.samplesX(), nz = t.samplesZ();
        float fx = t.size.x > 0 ? local.x / t.size.x * (nx - 1) : 0.f;
        float fz = t.size.y > 0 ? local.z / t.size.y * (nz - 1) : 0.f;
        // The highest sample of the cells around the point bounds the surface there.
        int x0 = std::clamp(static_cast<int>(std::floor(fx)) - 1, 0, nx - 1);
        int x1 = std::clamp(static_cast<int>(std::floor(fx)) + 2, 0, nx - 1);
        int z0 = std::clamp(static_cast<int>(std::floor(fz)) - 1, 0, nz - 1);
        int z1 = std::clamp(static_cast<int>(std::floor(fz)) + 2, 0, nz - 1);
        const std::vector<float>& h = t.heights();
        float top = -INFINITY;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) top = std::max(top, h[static_cast<size_t>(z) * nx + x]);
        if ((local.y - top) * g.scaleY <= kGroundReach) return true;
    }
    return false;
}

void FishingRope::KeepGroundContactsNear() {
    if (--groundSteps_ <= 0) FindGround();
    groundViews_.clear();
    for (const Ref<TerrainCollider>& ref : ground_) {
        TerrainCollider* t = ref.get();
        // Gone, or a tilted grid (not worth the sums): every body keeps its ground contacts.
        if (!t || t->transform->rotation() != Quaternion(1, 0, 0, 0)) {
            groundViews_.clear();
            break;
        }
        groundViews_.push_back({t, t->transform->worldToLocalMatrix(), std::fabs(t->transform->lossyScale().y)});
    }
    const int ground = 1 << Layers::Terrain;
    auto keep = [&](Rigidbody* rb, const Vector3& at) {
        if (!rb) return;
        bool near = groundViews_.empty() || GroundWithinReach(at);
        rb->excludeLayers = near ? rb->excludeLayers & ~ground : rb->excludeLayers | ground;
    };
    Matrix4 rope = transform->localToWorldMatrix();  // the links' parent
    for (RopeLink* link : links)
        if (link) {
            Transform& t = *link->transform;
            keep(link->_rigidbody, t.parent() == transform ? Vector3(rope * Vector4(t.localPosition, 1.f)) : t.position());
        }
    if (endPoint) keep(endPoint->gameObject->GetComponent<Rigidbody>(), endPoint->position());
}

void FishingRope::destroyLinks() {
    for (Transform* child : transform->children()) world().Destroy(child->gameObject);
    links.clear();
}

void FishingRope::RegenerateLine() {
    if (!startPoint) return;
    destroyLinks();
    transform->SetPosition(startPoint->position());
    Rigidbody* startBody = startPoint->gameObject->GetComponent<Rigidbody>();
    Rigidbody* previous = nullptr;
    for (int i = 0; i < num_ofLinks; ++i) {
        GameObject* g = lineCapsulePrefab.Instantiate(transform);
        if (!g) break;
        g->transform.localPosition = Vector3(0);
        auto* link = g->GetComponent<RopeLink>();
        if (!link) link = g->AddComponent<RopeLink>();
        if (i >= num_ofLinks - 4) link->section_id = 1;
        auto* spring = g->GetComponent<SpringJoint>();
        auto* body = g->GetComponent<Rigidbody>();
        if (spring) spring->connectedBody = i == 0 ? startBody : previous;
        if (i == num_ofLinks - 1 && endPoint) {
            endPoint->SetPosition(g->transform.position());
            if (auto* cj = endPoint->gameObject->GetComponent<CharacterJoint>()) cj->connectedBody = body;
        }
        links.push_back(link);
        previous = body;
    }
}

void FishingRope::SetLinksNumber(int n) {
    num_ofLinks = n < 1 ? 1 : n;
    RegenerateLine();
}

void FishingRope::ResetRope() {
    for (RopeLink* link : links)
        if (link && link->section_id == 0) link->capsule_min_distance = 0;
    rope_lenght = 0;
}

GameObject* FishingRope::GetCapsuleLink(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= links.size() || !links[static_cast<size_t>(i)]) return nullptr;
    return links[static_cast<size_t>(i)]->gameObject;
}

void FishingRope::updateLinerenderer() { updateLinerenderer(startPoint ? startPoint->position() : transform->position()); }

void FishingRope::DrawResting(const Vector3& tip, const Vector3& end, size_t leaderFrom) {
    constexpr int kHanging = 16, kLying = 4;
    const int leader = static_cast<int>(links.size() - leaderFrom);
    const float water = restingWaterLevel + 0.004f;
    Vector2 from(tip.x, tip.z), to(end.x, end.z);
    const float run = glm::distance(from, to);
    const float drop = std::max(0.f, tip.y - water);
    // The line meets the water tangentially, a little way out: a higher tip hangs further.
    const float touch = std::min(run * 0.45f, 1.f + drop * 2.5f);
    lineRenderer->SetPositionCount(kHanging + kLying + 1 + leader);
    auto at = [&](float along, float height) {
        Vector2 p = run > 1e-4f ? from + (to - from) * (along / run) : from;
        return Vector3(p.x, height, p.y);
    };
    for (int i = 0; i <= kHanging; ++i) {
        float s = touch * float(i) / kHanging;
        float k = touch > 1e-4f ? 1.f - s / touch : 0.f;
        lineRenderer->SetPosition(i, i == 0 ? tip : at(s, water + drop * k * k));
    }
    for (int i = 1; i <= kLying; ++i) {
        float s = touch + (run - touch) * float(i) / kLying;
        lineRenderer->SetPosition(kHanging + i, i == kLying ? end : at(s, water));
    }
    // Below the float the leader is drawn as it hangs.
    for (int i = 0; i < leader; ++i)
        if (RopeLink* l = links[leaderFrom + static_cast<size_t>(i)])
            lineRenderer->SetPosition(kHanging + kLying + 1 + i, l->transform->position());
}

void FishingRope::updateLinerenderer(const Vector3& start) {
    if (links.empty() || !lineRenderer) return;
    lineRenderer->useWorldSpace = true;
    // The main line ends where the leader (the last links) begins: at the float.
    size_t leaderFrom = links.size();
    while (leaderFrom > 0 && links[leaderFrom - 1] && links[leaderFrom - 1]->section_id == 1) --leaderFrom;
    if (drawResting && leaderFrom > 0 && links[leaderFrom - 1]) {
        DrawResting(start, links[leaderFrom - 1]->transform->position(), leaderFrom);
        if (RopeMaterial && lineRenderer->material != RopeMaterial) lineRenderer->material = RopeMaterial;
        return;
    }
    lineRenderer->SetPositionCount(static_cast<int>(links.size()) + 1);
    lineRenderer->SetPosition(0, start);
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i]) lineRenderer->SetPosition(static_cast<int>(i) + 1, links[i]->transform->position());
    if (RopeMaterial && lineRenderer->material != RopeMaterial) lineRenderer->material = RopeMaterial;
}

}  // namespace lakeside
