/*
 * Builds the meshes and object trees of rods, reels, hooks, floats and baits from primitives and
 * small tables, keyed by model name. RegisterAll stores a mesh and a factory under the same name,
 * and the factory's renderer refers to its mesh by that name. Instantiate makes sure registration
 * has happened, runs the factory and then tints the root. A rod is described twice, as a skinned
 * mesh and as a bone chain, and the two must agree on bone count, segment length and bone
 * orientation. Reel meshes and reel objects likewise share their scale factor and offsets.
 */
#include "fishing/GearModels.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>
#include "fishing/Hook.h"
#include "fishing/Reel.h"
#include "fishing/Rod.h"
#include "fishing/Rodbending.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Layers.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace lakeside {

namespace {

// One primitive of a composed model: where it sits, how it is squashed, how bright it is
// against the tint (1 = the tint itself).
struct Part {
    enum Kind { Sphere, Box, Cylinder, Cone, Capsule } kind;
    Vector3 size;       // sphere: x = radius; cylinder, cone, capsule: x = radius, y = height; box: extents
    Vector3 at{0, 0, 0};
    Vector3 euler{0, 0, 0};
    // Applied before the rotation, so it stretches along the primitive's own axes rather than the
    // model's.
    Vector3 squash{1, 1, 1};
    Color shade{1, 1, 1, 1};
};

// Merges the parts into one mesh, so a whole model draws through a single renderer. Colours are
// baked into the vertices, which lets one tinted material still show lighter and darker parts.
Mesh Build(const std::vector<Part>& parts) {
    Mesh out;
    for (const Part& p : parts) {
        Mesh m;
        switch (p.kind) {
            case Part::Sphere: m = Mesh::Sphere(p.size.x, 12); break;
            case Part::Box: m = Mesh::Box(p.size); break;
            case Part::Cylinder: m = Mesh::Cylinder(p.size.x, p.size.y, 10); break;
            case Part::Cone: m = Mesh::Cone(p.size.x, p.size.y, 10); break;
            case Part::Capsule: m = Mesh::Capsule(p.size.x, p.size.y, 10); break;
        }
        m.SetColor(p.shade);
        // Read right to left: squash, then rotate, then move. Swapping the first two would shear
        // parts that are both turned and squashed, such as the lure tails.
        Matrix4 place = glm::translate(Matrix4(1.f), p.at) * glm::mat4_cast(EulerDegrees(p.euler)) *
                        glm::scale(Matrix4(1.f), p.squash);
        out.Append(m, place);
    }
    // Uneven squashing skews the primitives' normals, so they are rebuilt from the final shape.
    out.RecalculateNormals();
    return out;
}

const Color kMetal(0.75f, 0.75f, 0.78f), kDark(0.25f, 0.25f, 0.25f), kWhite(1, 1, 1), kCork(0.78f, 0.6f, 0.4f);

// Rods: the blank runs along +z from the butt, tapered, with a grip. Each bone's frame is
// turned a quarter about y so that the bend angles (y sideways, z up and down) swing the tip.
struct RodShape {
    // butt and tip are radii of the blank; grip is a length measured from the butt end, not a
    // radius.
    float length, butt, tip, grip;
};

// The keys double as mesh and template names, so a new row here is enough to register another rod.
// The table is built on first use and lives on, so references into it stay valid.
const std::map<std::string, RodShape>& RodShapes() {
    static const std::map<std::string, RodShape> shapes{
        {"rod_universal", {2.4f, 0.011f, 0.0025f, 0.40f}}, {"rod_float", {3.6f, 0.010f, 0.0020f, 0.50f}},
        {"rod_spinning", {2.1f, 0.010f, 0.0022f, 0.35f}},  {"rod_casting", {1.9f, 0.012f, 0.0030f, 0.30f}},
        {"rod_match", {4.2f, 0.010f, 0.0018f, 0.55f}},     {"rod_carp", {3.6f, 0.014f, 0.0035f, 0.60f}},
        {"rod_catfish", {3.0f, 0.016f, 0.0045f, 0.55f}},
    };
    return shapes;
}

// Shared by the bind poses in RodMesh and the root bone in BuildRod. Turning only one of them
// would twist the skinned rod even at rest.
Quaternion BoneTurn() { return EulerDegrees({0, 90, 0}); }

// Makes an open tube of eight-sided rings, four per bone segment plus a closing one, with its butt
// at the origin. Every vertex is weighted to at most two neighbouring bones.
Mesh RodMesh(const RodShape& s) {
    const int bones = GearModels::kRodBones;
    const int rings = bones * 4 + 1, sides = 8;
    float seg = s.length / bones;
    Mesh m;
    for (int r = 0; r < rings; ++r) {
        float z = s.length * r / (rings - 1);
        float t = z / s.length;
        bool grip = z < s.grip;
        // The grip has one constant radius, 1.7 times the butt, and the blank tapers linearly over
        // the full length, not from the end of the grip. For rod_float the grip is 0.017 and the
        // blank halfway up is 0.006.
        float radius = grip ? s.butt * 1.7f : s.butt + (s.tip - s.butt) * t;
        Color c = grip ? kCork : kWhite;
        float bf = z / seg;
        // The last ring lies at z = length, where bf equals the bone count, so the index is
        // clamped to the final bone.
        int b0 = std::min(bones - 1, static_cast<int>(bf));
        int b1 = std::min(bones - 1, b0 + 1);
        // The first half of a segment follows its own bone alone; past the middle the next bone
        // gains influence. Three quarters along, w1 is 0.25 and the own bone keeps 0.75. The last
        // bone has no successor, so its w1 is forced to 0.
        float w1 = Mathf::Clamp01(bf - b0 - 0.5f) * (b1 != b0 ? 1.f : 0.f);
        for (int k = 0; k < sides; ++k) {
            float a = 2 * Mathf::PI * k / sides;
            Vector3 n(std::cos(a), std::sin(a), 0);
            m.positions.push_back(Vector3(n.x * radius, n.y * radius, z));
            m.normals.push_back(n);
            m.colors.push_back(c);
            m.uvs.push_back({float(k) / sides, t});
            m.boneIndices.push_back(glm::u8vec4(b0, b1, 0, 0));
            m.boneWeights.push_back(Vector4(1 - w1, w1, 0, 0));
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int k = 0; k < sides; ++k) {
            // a and b are neighbours on one ring, c and d the same pair on the next. The modulo
            // joins the last side back to the first and closes the tube.
            uint32_t a = r * sides + k, b = r * sides + (k + 1) % sides, c = a + sides, d = b + sides;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    Quaternion q = BoneTurn();
    for (int i = 0; i < bones; ++i) {
        // Bone i rests at z = i * seg with the shared quarter turn. BuildRod's hierarchy reaches
        // the same frames, so an unbent chain leaves the mesh exactly as built.
        Matrix4 rest = glm::translate(Matrix4(1.f), Vector3(0, 0, i * seg)) * glm::mat4_cast(q);
        m.bindPoses.push_back(glm::inverse(rest));
    }
    return m;
}

// Three shapes come from two layouts: the baitcaster has its own, and all other names share the
// second, enlarged 1.4 times for the big-pit and catfish reels. BuildReel repeats that factor, so
// change both together.
std::vector<Part> ReelParts(const std::string& model) {
    bool bait = model == "reel_baitcaster", big = model == "reel_bigpit" || model == "reel_catfish";
    float k = big ? 1.4f : 1.f;
    if (bait)
        return {{Part::Cylinder, {0.03f, 0.07f, 0}, {0, -0.03f, 0}, {0, 0, 90}, {1, 1, 1}, kWhite},
                {Part::Cylinder, {0.018f, 0.075f, 0}, {0, -0.03f, 0.01f}, {0, 0, 90}, {1, 1, 1}, kMetal},
                {Part::Box, {0.01f, 0.01f, 0.05f}, {0.045f, -0.03f, 0}, {}, {1, 1, 1}, kDark}};
    return {{Part::Box, {0.008f, 0.05f * k, 0.015f}, {0, -0.025f * k, 0}, {}, {1, 1, 1}, kDark},
            {Part::Sphere, {0.028f * k, 0, 0}, {0, -0.06f * k, -0.01f}, {}, {1, 1, 1.3f}, kWhite},
            {Part::Cylinder, {0.022f * k, 0.03f * k, 0}, {0, -0.06f * k, 0.035f * k}, {90, 0, 0}, {1, 1, 1}, kMetal},
            {Part::Box, {0.045f * k, 0.006f, 0.006f}, {0.03f * k, -0.06f * k, -0.01f}, {}, {1, 1, 1}, kDark}};
}

// The origin is the foot of the shank, with the eye at y = shank and the point out at x = gape.
// For hook_circle the bend is centred at x = 0.003, the point stands at 0.006 and the eye at
// 0.009.
std::vector<Part> HookParts(const std::string& model) {
    float gape = model == "hook_widegape" ? 0.008f : model == "hook_circle" ? 0.006f : 0.005f;
    float shank = model == "hook_carp" ? 0.012f : model == "hook_circle" ? 0.009f : 0.016f;
    float wire = model == "hook_carp" || model == "hook_circle" ? 0.0009f : 0.0006f;
    return {{Part::Cylinder, {wire, shank, 0}, {0, shank * 0.5f, 0}},
            {Part::Sphere, {gape * 0.5f, 0, 0}, {gape * 0.5f, 0, 0}, {}, {1, 0.5f, 0.3f}},
            {Part::Cone, {wire * 1.5f, gape, 0}, {gape, gape * 0.5f, 0}},
            {Part::Sphere, {wire * 2.f, 0, 0}, {0, shank, 0}, {}, {1, 1, 1}, kMetal}};
}

std::vector<Part> FloatParts(const std::string& model) {
    // Sizes are larger than life so the float reads on the water.
    float h = model == "float_pike" ? 0.14f : model == "float_slider" ? 0.12f : model == "float_quill" ? 0.13f : 0.1f;
    float r = model == "float_pike" ? 0.03f : model == "float_quill" ? 0.008f : model == "float_stick" ? 0.012f : 0.016f;
    // The body is a sphere stretched by h / (2.5 * r), which makes its half-height 0.4 * h
    // whatever the radius. A quill with h = 0.13 and r = 0.008 is stretched 6.5 times, to a
    // half-height of 0.052.
    std::vector<Part> p{{Part::Cylinder, {r * 0.3f, h * 0.4f, 0}, {0, -h * 0.45f, 0}, {}, {1, 1, 1}, kDark},
                        {Part::Sphere, {r, 0, 0}, {0, -h * 0.1f, 0}, {}, {1, h / (2.5f * r), 1}, Color(0.9f, 0.9f, 0.85f)},
                        {Part::Cylinder, {r * 0.35f, h * 0.35f, 0}, {0, h * 0.3f, 0}, {}, {1, 1, 1}, kWhite}};
    if (model == "float_night")
        p.push_back({Part::Sphere, {r * 0.5f, 0, 0}, {0, h * 0.5f, 0}, {}, {1, 1, 1}, kWhite});
    if (model == "float_pike") p.push_back({Part::Sphere, {r * 1.2f, 0, 0}, {0, 0.01f, 0}, {}, {1, 1, 1}, kWhite});
    return p;
}

// Picks the shape by exact name, and the first match returns. Longer models lie along z with the
// tail toward -z, which is why cylinders and cones are turned a quarter about x.
std::vector<Part> BaitParts(const std::string& model) {
    using P = Part;
    if (model == "bait_earthworm" || model == "bait_lobworm" || model == "bait_bloodworm" || model == "bait_leech") {
        float r = model == "bait_lobworm" ? 0.004f : model == "bait_bloodworm" ? 0.0015f : 0.003f;
        std::vector<Part> p;
        // Six beads step down by 1.6 radii each while the angle runs from 0 to 2.5 radians, giving
        // the worm a curved body. The beads of a lobworm, with r = 0.004, drop 0.032 in total.
        for (int i = 0; i < 6; ++i) {
            float a = i * 0.5f;
            p.push_back({P::Sphere, {r, 0, 0}, {std::sin(a) * 0.008f, -i * r * 1.6f, std::cos(a) * 0.004f}});
        }
        return p;
    }
    if (model == "bait_maggot")
        return {{P::Capsule, {0.002f, 0.01f, 0}, {0.002f, 0, 0}}, {P::Capsule, {0.002f, 0.01f, 0}, {-0.002f, -0.002f, 0}, {0, 0, 30}}};
    if (model == "bait_corn")
        return {{P::Sphere, {0.004f, 0, 0}, {0, 0, 0}, {}, {1, 0.8f, 1}}, {P::Sphere, {0.004f, 0, 0}, {0, -0.007f, 0}, {}, {1, 0.8f, 1}}};
    if (model == "bait_bread") return {{P::Box, {0.014f, 0.012f, 0.004f}}};
    if (model == "bait_boilie" || model == "bait_pellet") return {{P::Sphere, {model == "bait_boilie" ? 0.009f : 0.006f, 0, 0}}};
    if (model == "bait_roe")
        return {{P::Sphere, {0.003f, 0, 0}}, {P::Sphere, {0.003f, 0, 0}, {0.004f, -0.002f, 0}}, {P::Sphere, {0.003f, 0, 0}, {-0.003f, -0.004f, 0}}};
    if (model == "bait_liver") return {{P::Sphere, {0.01f, 0, 0}, {}, {}, {1, 0.5f, 0.7f}}};
    if (model == "bait_livebait")
        return {{P::Sphere, {0.012f, 0, 0}, {}, {}, {0.4f, 0.8f, 2.5f}}, {P::Cone, {0.01f, 0.015f, 0}, {0, 0, -0.035f}, {-90, 0, 0}, {0.3f, 1, 1}}};
    // Lures: a body with the feature that names the kind.
    if (model == "lure_spinner" || model == "lure_bucktail")
        return {{P::Cylinder, {0.003f, 0.03f, 0}, {}, {90, 0, 0}, {1, 1, 1}, kMetal},
                {P::Sphere, {0.012f, 0, 0}, {0.008f, 0, 0.01f}, {}, {0.15f, 1, 1.6f}},
                {P::Cone, {0.01f, model == "lure_bucktail" ? 0.05f : 0.015f, 0}, {0, 0, -0.03f}, {-90, 0, 0}}};
    if (model == "lure_spoon") return {{P::Sphere, {0.012f, 0, 0}, {}, {}, {1, 0.25f, 2.4f}}};
    if (model == "lure_crankbait")
        return {{P::Sphere, {0.01f, 0, 0}, {}, {}, {0.8f, 1, 2.6f}}, {P::Box, {0.014f, 0.002f, 0.012f}, {0, -0.004f, 0.03f}, {30, 0, 0}, {1, 1, 1}, Color(0.9f, 0.9f, 0.95f)}};
    if (model == "lure_popper")
        return {{P::Cylinder, {0.009f, 0.05f, 0}, {}, {90, 0, 0}}, {P::Sphere, {0.006f, 0, 0}, {0, 0, 0.026f}, {}, {1, 1, 0.4f}, kDark}};
    if (model == "lure_mouse")
        return {{P::Sphere, {0.012f, 0, 0}, {}, {}, {1, 0.8f, 1.8f}}, {P::Cylinder, {0.0015f, 0.05f, 0}, {0, 0, -0.045f}, {90, 0, 0}, {1, 1, 1}, kDark},
                {P::Sphere, {0.004f, 0, 0}, {0.007f, 0.008f, 0.015f}}, {P::Sphere, {0.004f, 0, 0}, {-0.007f, 0.008f, 0.015f}}};
    if (model == "lure_jig")
        return {{P::Sphere, {0.008f, 0, 0}, {0, 0, 0.02f}, {}, {1, 1, 1}, kMetal}, {P::Sphere, {0.008f, 0, 0}, {0, 0, -0.005f}, {}, {0.7f, 1, 3}},
                {P::Cone, {0.008f, 0.02f, 0}, {0, 0, -0.035f}, {-90, 0, 0}, {0.3f, 1, 1}}};
    if (model == "lure_twister" || model == "lure_shad")
        return {{P::Sphere, {0.007f, 0, 0}, {}, {}, {0.8f, 1, 3}}, {P::Cone, {0.01f, 0.02f, 0}, {0, 0, -0.03f}, {-90, 0, 0}, {0.2f, 1, 1}}};
    if (model == "lure_jerkbait" || model == "lure_stickbait" || model == "lure_swimbait") {
        // Stretch along z of a sphere of radius 0.01: the swimbait comes out 0.08 long, the other
        // two 0.064.
        float len = model == "lure_swimbait" ? 4.f : 3.2f;
        return {{P::Sphere, {0.01f, 0, 0}, {}, {}, {0.7f, 1, len}}, {P::Sphere, {0.003f, 0, 0}, {0.006f, 0.003f, 0.022f}, {}, {1, 1, 1}, kDark}};
    }
    // A plain ball for any name not matched above, so a newly listed bait still gets a mesh before
    // it has a shape of its own.
    return {{P::Sphere, {0.008f, 0, 0}}};
}

// The palm is at the origin, the fingers point along +z and the sleeve runs back along -z. Skin
// and sleeve colours are baked in rather than taken from a tint.
std::vector<Part> HandParts() {
    Color skin(0.86f, 0.68f, 0.55f), sleeve(0.25f, 0.32f, 0.28f);
    return {{Part::Box, {0.08f, 0.03f, 0.1f}, {0, 0, 0}, {}, {1, 1, 1}, skin},
            {Part::Capsule, {0.012f, 0.08f, 0}, {0.03f, 0.0f, 0.07f}, {90, 0, 0}, {1, 1, 1}, skin},
            {Part::Capsule, {0.012f, 0.08f, 0}, {0.01f, 0.0f, 0.075f}, {90, 0, 0}, {1, 1, 1}, skin},
            {Part::Capsule, {0.012f, 0.08f, 0}, {-0.01f, 0.0f, 0.072f}, {90, 0, 0}, {1, 1, 1}, skin},
            {Part::Capsule, {0.011f, 0.07f, 0}, {-0.03f, 0.0f, 0.065f}, {90, 0, 0}, {1, 1, 1}, skin},
            {Part::Capsule, {0.012f, 0.06f, 0}, {-0.05f, 0.0f, 0.02f}, {90, -40, 0}, {1, 1, 1}, skin},
            {Part::Cylinder, {0.045f, 0.35f, 0}, {0, 0, -0.22f}, {90, 0, 0}, {1, 1, 1}, sleeve}};
}

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Only the piece's own mesh takes the catalog colour; rings and knobs keep theirs.
void Paint(GameObject* root, const Color& tint) {
    // Looks at the root alone and swaps only its material, so the shades baked into the vertices
    // survive the tint.
    if (auto* mr = root->GetComponent<MeshRenderer>()) mr->material = Material::Make(tint);
}

// Builds the object tree that goes with RodMesh. The name must be a key of RodShapes, since at()
// throws otherwise; RegisterAll creates rod factories only for those keys.
GameObject* BuildRod(World& w, Transform* parent, const std::string& model) {
    const RodShape& s = RodShapes().at(model);
    GameObject* root = w.CreateObject(model, parent);
    root->tag = "Rod";
    root->layer = Layers::Rod;
    auto* mr = root->AddComponent<MeshRenderer>();
    mr->meshName = model;
    auto* box = root->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vector3(0.06f, 0.06f, s.length);
    // The rod's origin is its butt, so the box is shifted by half the length to span the whole
    // blank.
    box->center = Vector3(0, 0, s.length * 0.5f);
    const int bones = GearModels::kRodBones;
    float seg = s.length / bones;
    Quaternion q = BoneTurn();
    Vector3 along = glm::inverse(q) * Vector3(0, 0, seg);  // one segment, in a bone's own axes
    std::vector<Transform*> chain;
    Transform* up = &root->transform;
    for (int i = 0; i < bones; ++i) {
        GameObject* b = w.CreateObject("Bone" + std::to_string(i), up);
        // Only bone 0 carries the quarter turn; the others inherit it and so must be offset in
        // turned axes. Bone i then lands at z = i * seg, where its bind pose expects it.
        b->transform.localPosition = i == 0 ? Vector3(0) : along;
        b->transform.localRotation = i == 0 ? q : Quaternion(1, 0, 0, 0);
        chain.push_back(&b->transform);
        // The order matters: the mesh's bone indices and bind poses count from the butt, as this
        // list does.
        mr->bones.push_back(b);
        up = &b->transform;
    }
    auto* bend = root->AddComponent<Rodbending>();
    bend->Bones = chain;
    bend->index_bone_start_bend = 1;
    auto* rod = root->AddComponent<Rod>();
    // Guides from the tip down: the tip ring, then one every other bone.
    Vector3 below = glm::inverse(q) * Vector3(0, -s.butt * 2.5f, 0);
    // The last bone starts one segment short of the end, so a further step along it puts this
    // point at the full rod length.
    GameObject* tip = w.CreateObject("TipGuide", chain.back());
    tip->transform.localPosition = along;
    rod->linePoints.push_back(&tip->transform);
    // Walks toward the butt to keep linePoints ordered from the tip, and stops before bone 0. With
    // ten bones, for example, the rings would sit on bones 8, 6, 4 and 2.
    for (int i = bones - 2; i >= 1; i -= 2) {
        GameObject* g = w.CreateObject("Guide" + std::to_string(i), chain[static_cast<size_t>(i)]);
        g->transform.localPosition = below;
        auto* ring = g->AddComponent<MeshRenderer>("sphere", MeshParams{Vector3(0.008f), 6});
        ring->material = Material::Make(kMetal);
        rod->linePoints.push_back(&g->transform);
    }
    GameObject* seat = w.CreateObject("ReelContainer", &root->transform);
    // The depth equals the grip radius used in RodMesh, so the reel hangs from the grip's surface,
    // 60% of the way up it. For rod_carp that is y = -0.0238, z = 0.36.
    seat->transform.localPosition = Vector3(0, -s.butt * 1.7f, s.grip * 0.6f);
    rod->reelContainer = seat;
    return root;
}

GameObject* BuildReel(World& w, Transform* parent, const std::string& model) {
    GameObject* root = w.CreateObject(model, parent);
    root->AddComponent<MeshRenderer>()->meshName = model;
    auto* reel = root->AddComponent<Reel>();
    bool bait = model == "reel_baitcaster";
    float k = model == "reel_bigpit" || model == "reel_catfish" ? 1.4f : 1.f;
    GameObject* start = w.CreateObject("LineStart", &root->transform);
    start->transform.localPosition = bait ? Vector3(0, -0.03f, 0.04f) : Vector3(0, -0.04f * k, 0.05f * k);
    reel->lineStartPoint = &start->transform;
    GameObject* handle = w.CreateObject("Handle", &root->transform);
    // Uses the same height and depth as the crank bar in the shared layout of ReelParts, so the
    // knob sits on the bar at either scale.
    handle->transform.localPosition = Vector3(0.05f * k, -0.06f * k, -0.01f);
    reel->handle = &handle->transform;
    auto* knob = handle->AddComponent<MeshRenderer>("sphere", MeshParams{Vector3(0.014f * k), 8});
    knob->material = Material::Make(kDark);
    auto* lr = root->AddComponent<LineRenderer>();
    // The two points set below are in the reel's own space, so the short piece of line moves with
    // the reel without being updated.
    lr->useWorldSpace = false;
    lr->startWidth = lr->endWidth = 0.002f;
    lr->SetPositions({start->transform.localPosition, start->transform.localPosition + Vector3(0, 0.012f, -0.02f)});
    reel->lineRenderer = lr;
    return root;
}

// Serves hooks, floats and baits, which need just a root and a mesh. Names starting with "hook_"
// also get a Hook component and a child where the bait is mounted.
GameObject* BuildSimple(World& w, Transform* parent, const std::string& model) {
    GameObject* root = w.CreateObject(model, parent);
    root->AddComponent<MeshRenderer>()->meshName = model;
    if (StartsWith(model, "hook_")) {
        auto* hook = root->AddComponent<Hook>();
        GameObject* mount = w.CreateObject("BaitContainer", &root->transform);
        mount->transform.localPosition = Vector3(0.003f, 0.004f, 0);
        hook->baitContainer = &mount->transform;
    }
    return root;
}

// Lists the names to register for each family; rods come from RodShapes instead. The spelling must
// match the comparisons in the part builders, or the model silently takes a default shape. An
// unknown family throws.
const std::vector<std::string>& ModelNames(const char* family) {
    static const std::map<std::string, std::vector<std::string>> names{
        {"reel", {"reel_spinning", "reel_float", "reel_baitcaster", "reel_bigpit", "reel_catfish"}},
        {"hook", {"hook_bait", "hook_carp", "hook_widegape", "hook_circle"}},
        {"float", {"float_waggler", "float_quill", "float_stick", "float_slider", "float_night", "float_pike"}},
        {"bait", {"bait_earthworm", "bait_maggot", "bait_bloodworm", "bait_corn", "bait_bread", "bait_lobworm",
                  "bait_boilie", "bait_livebait", "bait_roe", "bait_leech", "bait_liver", "bait_pellet",
                  "lure_spinner", "lure_twister", "lure_jerkbait", "lure_bucktail", "lure_crankbait", "lure_swimbait",
                  "lure_popper", "lure_stickbait", "lure_mouse", "lure_spoon", "lure_shad", "lure_jig"}},
    };
    return names.at(family);
}

}  // namespace

Color GearModels::ParseTint(const std::string& tint, Color fallback) {
    std::string hex = !tint.empty() && tint[0] == '#' ? tint.substr(1) : tint;
    if (hex.size() != 6) return fallback;
    char* end = nullptr;
    unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    // Parsing stops at the first character that is not a hex digit, so "12345G" leaves end short
    // of the terminator and is rejected.
    if (!end || *end != '\0') return fallback;
    return Color(((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f, 1);
}

// Reads the table directly, so it works before RegisterAll has run. An unknown model gives 0,
// which callers should check before dividing by it.
float GearModels::RodLength(const std::string& model) {
    auto it = RodShapes().find(model);
    return it == RodShapes().end() ? 0.f : it->second.length;
}

void GearModels::RegisterAll() {
    // Concurrent first calls wait until one has finished registering, and later calls return at
    // once, so Instantiate can call this every time.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const auto& [name, shape] : RodShapes()) {
            MeshLibrary::Register(name, RodMesh(shape));
            // The factory runs long after this loop, so it needs its own copy of the name. The
            // named copy also avoids capturing a structured binding, which C++17 does not allow.
            std::string n = name;
            Template::Register(Template(n, [n](World& w, Transform* parent) { return BuildRod(w, parent, n); }));
        }
        for (const std::string& n : ModelNames("reel")) {
            MeshLibrary::Register(n, Build(ReelParts(n)));
            Template::Register(Template(n, [n](World& w, Transform* parent) { return BuildReel(w, parent, n); }));
        }
        for (const char* family : {"hook", "float", "bait"})
            for (const std::string& n : ModelNames(family)) {
                // Copied to a string so that == compares the text and not the pointers.
                std::string f = family;
                MeshLibrary::Register(n, Build(f == "hook" ? HookParts(n) : f == "float" ? FloatParts(n) : BaitParts(n)));
                Template::Register(Template(n, [n](World& w, Transform* parent) { return BuildSimple(w, parent, n); }));
            }
        // The hand gets a mesh but no template here, so it is used by mesh name rather than built
        // as gear.
        MeshLibrary::Register("angler_hand", Build(HandParts()));
    });
}

// Returns null for a model with no template, so check the result. A malformed tint is not an
// error: the piece is painted in ParseTint's default colour.
GameObject* GearModels::Instantiate(const std::string& model, const std::string& tint, Transform* parent) {
    RegisterAll();
    Template t = Template::Find(model);
    if (!t) return nullptr;
    GameObject* g = t.Instantiate(parent);
    if (g) Paint(g, ParseTint(tint));
    return g;
}

}  // namespace lakeside
