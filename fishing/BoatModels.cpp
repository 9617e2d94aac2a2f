/*
 * Assembles a complete boat in code: body, collider, generated meshes, animator, sounds, particles
 * and a follow camera, then fills in the fields of the component that runs it. Build calls
 * RegisterShared first, because it looks the animator controllers up by name. The premium kind
 * gets a Motoboat_premium and returns early; rowing and plain motor boats share BoatPlastik and
 * differ by isMotorBoat. Meshes are registered under string keys that the renderers refer to. Part
 * positions are local to the hull, with the bow toward +z and y = 0 at half its height.
 */
#include "fishing/BoatModels.h"

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "fishing/BoatHull.h"
#include "fishing/BoatPlastik.h"
#include "fishing/Motoboat_premium.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace lakeside {

namespace {

using M = AnimatorController::ConditionMode;
using P = AnimatorController::ParameterType;
constexpr const char* kRowing = "RowingBoat";
constexpr const char* kMotor = "MotorBoat";

// The part is scaled first, then turned by yaw degrees about the vertical, then moved, so pos is
// not affected by the other two.
Matrix4 At(Vector3 pos, Vector3 scale = Vector3(1), float yaw = 0) {
    Matrix4 m = glm::translate(Matrix4(1.f), pos);
    if (yaw != 0) m = glm::rotate(m, yaw * Mathf::Deg2Rad, Vector3(0, 1, 0));
    return glm::scale(m, scale);
}

// Takes the mesh by value and returns it, so a fresh shape can be coloured inside an Append call.
Mesh Coloured(Mesh m, Color c) {
    m.SetColor(c);
    return m;
}

// Each oar stroke state calls its stroke operation at the moment the blades pull.
std::shared_ptr<AnimatorController> RowingController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = kRowing;
    for (const char* p : {"Wioslowanie", "WioslowanieLeft", "WioslowanieRight"}) c->AddParameter(p, P::Bool);
    auto& l = c->AddLayer();
    l.defaultState = "Idle";
    struct Stroke {
        const char* state;
        const char* flag;
        const char* event;
    };
    // Turning right pulls the left oar alone, turning left the right one.
    const Stroke strokes[] = {{"Row", "Wioslowanie", "AddBoatForce"},
                              {"RowLeft", "WioslowanieLeft", "AddForceRight"},
                              {"RowRight", "WioslowanieRight", "AddForceLeft"}};
    auto& idle = l.AddState("Idle", 1, true);
    for (const Stroke& s : strokes) idle.AddTransition(s.state).When(s.flag);
    for (const Stroke& s : strokes) {
        auto& st = l.AddState(s.state, 1.1f, true);
        st.AddEvent(s.event, 0.45f);
        // Idle is the only way out of a stroke, so going from Row to RowLeft passes through it
        // once the first flag drops.
        st.AddTransition("Idle").When(s.flag, M::IfNot);
    }
    return c;
}

std::shared_ptr<AnimatorController> MotorController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = kMotor;
    for (const char* p : {"Silnik", "SilnikLeft", "SilnikRight"}) c->AddParameter(p, P::Bool);
    auto& l = c->AddLayer();
    l.defaultState = "Idle";
    auto& idle = l.AddState("Idle", 1, true);
    idle.AddTransition("Run").When("Silnik");
    idle.AddTransition("Left").When("SilnikLeft");
    idle.AddTransition("Right").When("SilnikRight");
    // These states carry no events, unlike the oar strokes: nothing in the motor's animation
    // triggers a push.
    for (auto [state, flag] : {std::pair{"Run", "Silnik"}, {"Left", "SilnikLeft"}, {"Right", "SilnikRight"}})
        l.AddState(state, 0.5f, true).AddTransition("Idle").When(flag, M::IfNot);
    return c;
}

// A low two-stroke buzz whose partials all fit one second, so the loop has no seam.
std::shared_ptr<AudioClip> EngineClip() {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "boat_engine";
    const int sr = AudioClipLibrary::kSampleRate;
    clip->samples.resize(size_t(sr));
    for (int i = 0; i < sr; ++i) {
        float t = float(i) / float(sr);
        float s = 0;
        // Harmonics of 55 Hz up to 385 Hz, each weaker in proportion to its number. Frequencies
        // here must stay whole numbers of hertz, or the second ends in mid-cycle and the loop
        // clicks.
        for (int h = 1; h <= 7; ++h) s += std::sin(2 * Mathf::PI * 55.f * h * t) / float(h);
        // The factor swings between 0.2 and 1 eleven times a second.
        s *= 0.6f + 0.4f * std::sin(2 * Mathf::PI * 11.f * t);  // the cylinder's beat
        // The seven partials can add up to at most about 2.6, so 0.22 keeps every sample below
        // 0.58, clear of clipping.
        clip->samples[size_t(i)] = 0.22f * s;
    }
    return clip;
}

// A blade dipping and pulling: a short burst of hiss that swells and dies away.
std::shared_ptr<AudioClip> OarClip() {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "oar";
    const int sr = AudioClipLibrary::kSampleRate;
    const int n = int(0.45f * sr);
    clip->samples.resize(size_t(n));
    // A fixed seed gives the same samples on every run.
    uint32_t seed = 7;
    float low = 0;
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits and maps the remaining 24, which a float holds exactly, to the
        // range from -1 up to just under 1.
        float noise = float(seed >> 8) / float(1u << 24) * 2 - 1;
        low += (noise - low) * 0.18f;  // soften the hiss into a swish
        float t = float(i) / float(n);
        // The power of 0.6 moves the sine's peak from the middle to about 0.31 of the clip, and
        // the factor (1 - t) pulls it earlier still. The envelope starts at 0 and ends close to
        // it, so the burst has no click at either end.
        float env = std::sin(Mathf::PI * std::pow(t, 0.6f)) * (1 - t);
        clip->samples[size_t(i)] = 0.9f * env * low;
    }
    return clip;
}

// Leaves clip and loop alone; Build sets them for the engine sources only.
AudioSource* Sound(World& w, Transform* parent, const char* name, Vector3 at) {
    GameObject* g = w.CreateObject(name, parent);
    g->transform.localPosition = at;
    auto* a = g->AddComponent<AudioSource>();
    a->spatialBlend = 0.6f;
    a->maxDistance = 80;
    return a;
}

// Built silent: with playOnAwake off it emits nothing until something plays it. At 40 particles a
// second living 0.7 s, about 28 are in the air at once.
ParticleSystem* Spray(World& w, Transform* parent, Vector3 at) {
    GameObject* g = w.CreateObject("Spray", parent);
    g->transform.localPosition = at;
    g->transform.SetLocalEulerAngles(Vector3(-60, 0, 0));
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = true;
    ps->emissionRate = 40;
    ps->startLifetime = 0.7f;
    ps->startSpeed = 2.2f;
    ps->startSize = 0.14f;
    ps->endSize = 2.5f;
    ps->gravityModifier = 0.6f;
    ps->startColor = Color(0.92f, 0.96f, 1, 0.7f);
    ps->shapeAngle = 35;
    ps->shapeRadius = 0.4f;
    return ps;
}

// Foam left on the water astern: world space, so it stays where the boat passed.
ParticleSystem* WakeFoam(World& w, Transform* parent, Vector3 at) {
    GameObject* g = w.CreateObject("Wake", parent);
    g->transform.localPosition = at;
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = true;
    // 18 a second living 2.2 s leave about 40 patches on the water.
    ps->emissionRate = 18;
    ps->startLifetime = 2.2f;
    ps->startSpeed = 0.1f;
    ps->startSize = 0.35f;
    ps->endSize = 3.5f;
    // Patches grow to their end size while fading to nothing, so none vanishes abruptly.
    ps->endAlpha = 0;
    ps->startColor = Color(0.93f, 0.97f, 1, 0.55f);
    ps->shape = ParticleSystem::Shape::Circle;
    ps->shapeRadius = 0.5f;
    ps->simulationSpace = ParticleSystem::Space::World;
    return ps;
}

Camera* FollowCamera(World& w, Transform* parent) {
    GameObject* g = w.CreateObject("BoatCamera", parent);
    g->tag = "MainCamera";
    // From 7.5 m astern and 3.4 m up, a 14 degree downward tilt sends the line of sight about 1.5
    // m above the hull's centre.
    g->transform.localPosition = Vector3(0, 3.4f, -7.5f);
    g->transform.SetLocalEulerAngles(Vector3(14, 0, 0));
    auto* cam = g->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->farClipPlane = 800;
    // Also tagged MainCamera, so it starts disabled: merely building a boat must not take over the
    // view.
    cam->SetEnabled(false);
    return cam;
}

void HullMesh(Mesh& m, Color paint, Vector3 h) {
    const Color inside(0.86f, 0.86f, 0.82f), trim(0.2f, 0.22f, 0.25f);
    m.Append(Coloured(Mesh::Box(Vector3(h.x * 2, 0.08f, h.z * 2 - 0.4f)), inside), At(Vector3(0, -h.y + 0.08f, -0.1f)));
    for (float side : {-1.f, 1.f})
        m.Append(Coloured(Mesh::Box(Vector3(0.08f, h.y * 2, h.z * 2 - 0.5f)), paint), At(Vector3(side * (h.x - 0.04f), 0, -0.15f)));
    m.Append(Coloured(Mesh::Box(Vector3(h.x * 2, h.y * 2, 0.08f)), paint), At(Vector3(0, 0, -h.z + 0.1f)));
    // The bow narrows to a point.
    for (float side : {-1.f, 1.f})
        m.Append(Coloured(Mesh::Box(Vector3(0.08f, h.y * 2, 1.05f)), paint),
                 At(Vector3(side * h.x * 0.5f, 0, h.z - 0.45f), Vector3(1), side * -36.f));
    m.Append(Coloured(Mesh::Box(Vector3(h.x * 2 + 0.06f, 0.06f, 0.3f)), trim), At(Vector3(0, h.y, -h.z + 0.15f)));
    // This bench shares z = -0.4 with the rowing boat's PlayerPoint, so move the two together.
    m.Append(Coloured(Mesh::Box(Vector3(h.x * 2 - 0.1f, 0.06f, 0.35f)), Color(0.62f, 0.46f, 0.3f)), At(Vector3(0, 0.02f, -0.4f)));
    m.Append(Coloured(Mesh::Box(Vector3(h.x * 2 - 0.1f, 0.06f, 0.3f)), Color(0.62f, 0.46f, 0.3f)), At(Vector3(0, 0.02f, 0.7f)));
}

// The seated angler, shown while the camera looks on from behind the boat.
GameObject* Rower(World& w, Transform* seat) {
    GameObject* g = w.CreateObject("Rower", seat);
    // Hangs 0.55 m below the seat point, which puts the middle of the body 0.8 m above the hull's
    // centre.
    g->transform.localPosition = Vector3(0, -0.55f, 0);
    Mesh m;
    m.Append(Coloured(Mesh::Capsule(0.24f, 0.9f, 10), Color(0.25f, 0.35f, 0.22f)), At(Vector3(0, 0, 0)));
    m.Append(Coloured(Mesh::Sphere(0.15f, 12), Color(0.93f, 0.76f, 0.62f)), At(Vector3(0, 0.6f, 0.02f)));
    m.Append(Coloured(Mesh::Cylinder(0.2f, 0.12f, 12), Color(0.55f, 0.4f, 0.2f)), At(Vector3(0, 0.72f, 0)));
    // Every boat's figure has the same shape, so all of them use one key.
    MeshLibrary::Register("boat/rower", std::move(m));
    auto* r = g->AddComponent<MeshRenderer>();
    r->meshName = "boat/rower";
    r->material = Material::Make(Color(1, 1, 1));
    g->SetActive(false);
    return g;
}

// side is -1 for the left oar and 1 for the right, and mirrors every x offset. The mesh is laid
// out around the pivot at the hull's edge, so turning the returned transform swings shaft and
// blade together.
Transform* Oar(World& w, Transform* parent, float side, const std::string& key) {
    GameObject* pivot = w.CreateObject(side < 0 ? "OarLeft" : "OarRight", parent);
    pivot->transform.localPosition = Vector3(side * 0.72f, 0.28f, 0.1f);
    Mesh m;
    // The 1 m shaft is stretched to 2.1 m, tipped 80 degrees and only then moved out; stretching
    // after the tilt would skew it. Its outer end comes to about x = 1.93, y = -0.33, where the
    // blade is placed.
    m.Append(Coloured(Mesh::Cylinder(0.03f, 1, 6), Color(0.7f, 0.55f, 0.35f)),
             glm::rotate(At(Vector3(side * 0.9f, -0.15f, 0)), side * 80 * Mathf::Deg2Rad, Vector3(0, 0, 1)) *
                 glm::scale(Matrix4(1.f), Vector3(1, 2.1f, 1)));
    m.Append(Coloured(Mesh::Box(Vector3(0.45f, 0.03f, 0.16f)), Color(0.7f, 0.55f, 0.35f)), At(Vector3(side * 1.85f, -0.3f, 0)));
    MeshLibrary::Register(key, std::move(m));
    auto* r = pivot->AddComponent<MeshRenderer>();
    r->meshName = key;
    r->material = Material::Make(Color(1, 1, 1), "wood");
    return &pivot->transform;
}

}  // namespace

// Can be called for every boat: each entry is looked up by name first, so only the first call
// generates the clips and controllers.
void BoatModels::RegisterShared() {
    if (!AnimatorController::Find(kRowing)) AnimatorController::Register(RowingController());
    if (!AnimatorController::Find(kMotor)) AnimatorController::Register(MotorController());
    if (!AudioClipLibrary::Get("boat_engine")) AudioClipLibrary::Register(EngineClip());
    if (!AudioClipLibrary::Get("oar")) AudioClipLibrary::Register(OarClip());
}

GameObject* BoatModels::Build(World& w, Kind kind, Transform* parent) {
    RegisterShared();
    const bool rowing = kind == Kind::Rowing;
    const Vector3 h = rowing ? Vector3(0.7f, 0.25f, 1.8f) : Vector3(0.85f, 0.3f, 2.3f);
    const char* name = kind == Kind::Rowing ? "RowingBoat" : kind == Kind::Motor ? "MotorBoat" : "PremiumBoat";
    GameObject* boat = w.CreateObject(name, parent);
    boat->tag = "Boat";
    boat->layer = Layers::Boat;
    auto* body = boat->AddComponent<Rigidbody>();
    // Prepare also excludes the Player layer and clears isKinematic; the premium branch below
    // overrides both, so it has to come later.
    BoatHull::Prepare(*body, rowing ? 180.f : 320.f);
    auto* box = boat->AddComponent<BoxCollider>();
    // The collider wants full sizes: the rowing boat's half extents give 1.4 x 0.5 x 3.6 m.
    box->size = h * 2.f;

    const Color paint = kind == Kind::Rowing ? Color(0.2f, 0.45f, 0.36f)
                        : kind == Kind::Motor ? Color(0.85f, 0.86f, 0.88f)
                                              : Color(0.12f, 0.18f, 0.34f);
    Mesh hull;
    HullMesh(hull, paint, h);
    // The outboard is part of the hull mesh and lies outside the box collider, which ends at -h.z.
    if (!rowing) {
        // The outboard on the transom, with its tiller.
        hull.Append(Coloured(Mesh::Box(Vector3(0.34f, 0.5f, 0.4f)), Color(0.1f, 0.1f, 0.12f)), At(Vector3(0, h.y + 0.05f, -h.z - 0.1f)));
        hull.Append(Coloured(Mesh::Box(Vector3(0.1f, 0.9f, 0.12f)), Color(0.15f, 0.15f, 0.17f)), At(Vector3(0, -0.35f, -h.z - 0.15f)));
    }
    if (kind == Kind::Premium) {
        hull.Append(Coloured(Mesh::Box(Vector3(1.4f, 0.5f, 0.06f)), Color(0.55f, 0.75f, 0.85f, 0.6f)), At(Vector3(0, h.y + 0.3f, 0.9f)));
        hull.Append(Coloured(Mesh::Box(Vector3(0.6f, 0.45f, 0.5f)), Color(0.9f, 0.9f, 0.92f)), At(Vector3(0, 0.2f, 0.4f)));
    }
    // The key depends on the kind alone, so boats of one kind share a hull mesh name.
    std::string key = std::string("boat/") + name;
    MeshLibrary::Register(key, std::move(hull));
    auto* mr = boat->AddComponent<MeshRenderer>();
    mr->meshName = key;
    mr->material = Material::Make(Color(1, 1, 1));

    GameObject* seat = w.CreateObject("PlayerPoint", &boat->transform);
    // The angler's place, 1.35 m above the hull's centre; the seated figure and the premium boat's
    // hands are its children and move with it.
    seat->transform.localPosition = Vector3(0, 1.35f, rowing ? -0.4f : -0.9f);
    Camera* cam = FollowCamera(w, &boat->transform);
    auto* anim = boat->AddComponent<Animator>();
    anim->SetController(AnimatorController::Find(rowing ? kRowing : kMotor));

    if (kind == Kind::Premium) {
        // Its angler walks the deck while fishing, so the hull is solid to them.
        body->excludeLayers = 0;
        // Forces do not move a kinematic body, so the deck holds still until the flag is cleared,
        // and BoatHull::Wake shows no foam meanwhile.
        body->isKinematic = true;
        auto* p = boat->AddComponent<Motoboat_premium>();
        p->body = body;
        p->animator = anim;
        p->playerPoint = &seat->transform;
        p->boatCamera = cam;
        p->hullHalfExtents = h;
        // At rest the waterline lies at -h.y + 0.15, so the foam starts 0.1 m under the surface,
        // right at the stern.
        p->wake = WakeFoam(w, &boat->transform, Vector3(0, -h.y + 0.05f, -h.z));
        p->audio = Sound(w, &boat->transform, "Engine", Vector3(0, 0.3f, -h.z));
        p->audio->clip = "boat_engine";
        p->audio->loop = true;
        GameObject* hands = w.CreateObject("Hands", &seat->transform);
        hands->transform.localPosition = Vector3(0.3f, -0.1f, 0.55f);
        Mesh wheel = Coloured(Mesh::Cylinder(0.2f, 0.04f, 16), Color(0.1f, 0.1f, 0.1f));
        MeshLibrary::Register("boat/hands", std::move(wheel));
        auto* hr = hands->AddComponent<MeshRenderer>();
        hr->meshName = "boat/hands";
        hr->material = Material::Make(Color(1, 1, 1));
        hands->transform.SetLocalEulerAngles(Vector3(60, 0, 0));
        // The wheel starts hidden, as the figure from Rower does; both go into the hands list for
        // the boat component to show.
        hands->SetActive(false);
        p->hands = {hands, Rower(w, &seat->transform)};
        return boat;
    }

    auto* b = boat->AddComponent<BoatPlastik>();
    b->isMotorBoat = !rowing;
    b->body = body;
    b->animator = anim;
    b->playerPoint = &seat->transform;
    b->boatCamera = cam;
    b->hullHalfExtents = h;
    b->wake = WakeFoam(w, &boat->transform, Vector3(0, -h.y + 0.05f, -h.z));
    // Slot 0 is the left oar on a rowing boat and the engine at the stern on a motor boat.
    b->audio[0] = Sound(w, &boat->transform, rowing ? "OarLeftSound" : "Engine", Vector3(rowing ? -0.7f : 0, 0.3f, rowing ? 0 : -h.z));
    // Created for the motor boat too, so both slots are filled for either kind; there it gets no
    // clip here.
    b->audio[1] = Sound(w, &boat->transform, "OarRightSound", Vector3(0.7f, 0.3f, 0));
    if (!rowing) {
        b->audio[0]->clip = "boat_engine";
        b->audio[0]->loop = true;
    }
    b->rower = Rower(w, &seat->transform);
    // Sprays from the bow of a rowing boat, but from just behind the outboard of a motor boat.
    b->_shoreParticle = Spray(w, &boat->transform, Vector3(0, 0, rowing ? h.z : -h.z - 0.2f));
    // A motor boat's oarLeft and oarRight are not set here, so code that turns the oars has to
    // allow for that.
    if (rowing) {
        // The oars are mirror images, so each needs its own mesh key; with a shared one both
        // pivots would show the same side's oar.
        b->oarLeft = Oar(w, &boat->transform, -1, key + "/oarL");
        b->oarRight = Oar(w, &boat->transform, 1, key + "/oarR");
    }
    return boat;
}

}  // namespace lakeside
