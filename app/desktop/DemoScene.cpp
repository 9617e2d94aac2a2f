/*
 * Builds the demo valley in code, once calm and once in a storm. Register hands the world two
 * builders, and loading a scene by name runs Build with the matching storm flag. Build sets the
 * current render settings, then places camera, terrain, water, plants, rod, particles and panel
 * with the help of Prop, UiBox and UiText. Objects on land take their height from the same Ground
 * function that shapes the terrain, so a change there moves both together. Scatter comes from
 * Hash01 instead of a random generator, so each load puts the same things in the same spots.
 */
#include "app/desktop/DemoScene.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/IconRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "platform/render/WaterSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lakeside {

namespace {

constexpr Vector3 kLakeCentre(0, 0, 26);
// Radius along x. Ground squashes z by 0.8, so along z the lake reaches 34 / 0.8 = 42.5 and the
// near shore lies around z = 26 - 42.5 = -16.5.
constexpr float kLakeRadius = 34;

// Repeatable scatter value from 0 to 1, both ends included. Index and salt are mixed with wrapping
// 32-bit arithmetic, and the low 24 bits, which a float holds exactly, are divided by their
// maximum. Each property needs its own salt; with a shared one, a tree's angle and size would rise
// and fall together.
float Hash01(int i, int salt) {
    uint32_t h = uint32_t(i) * 2654435761u ^ uint32_t(salt) * 40503u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 0xffffff) / float(0xffffff);
}

// Ground height (metres, water at 0) for the demo valley.
float Ground(float x, float z) {
    // Distance from the lake's centre in the squashed space, plus a wobble of up to 3 that makes
    // the shoreline uneven.
    float dx = x - kLakeCentre.x, dz = (z - kLakeCentre.z) * 0.8f;
    float d = std::sqrt(dx * dx + dz * dz) + 3.f * std::sin(x * 0.09f) * std::cos(z * 0.07f);
    float shore = (d - kLakeRadius) * 0.11f;  // below zero inside the lake
    // The lake bed flattens out at -2.5, where d falls below about 11.3. With the 0.25 ripple
    // added at the end, the ground stays at or above -2.75.
    float bowl = std::max(-2.5f, shore);
    // Hills start 25 beyond the shore, at d = 59, and climb by 0.09 to 0.27 per unit of d,
    // depending on x.
    float hills = std::max(0.f, d - kLakeRadius - 25.f) * 0.18f * (1.f + 0.5f * std::sin(x * 0.05f + 1.3f));
    return bowl + hills + 0.25f * std::sin(x * 0.31f) * std::cos(z * 0.23f);
}

// Builds the fish on the first call and registers mesh and icon under one name; later calls find
// the mesh and return at once.
std::shared_ptr<const Mesh> FishMesh() {
    if (auto m = MeshLibrary::Find("demo/fish")) return m;
    Mesh fish;
    Mesh body = Mesh::Sphere(0.5f, 24);
    body.SetColor(Color(0.55f, 0.62f, 0.42f));
    for (size_t i = 0; i < body.positions.size(); ++i)
        if (body.positions[i].y < -0.05f) body.colors[i] = Color(0.92f, 0.88f, 0.74f);  // pale belly
    fish.Append(body, glm::scale(Matrix4(1.f), Vector3(1.f, 0.42f, 0.22f)));
    Mesh tail = Mesh::Cone(0.2f, 0.32f, 16);
    tail.SetColor(Color(0.45f, 0.5f, 0.35f));
    // Read from right to left: the cone is flattened in z, turned so that its +y points to +x,
    // towards the body, and then moved behind it.
    Matrix4 t = glm::translate(Matrix4(1.f), Vector3(-0.6f, 0, 0)) * glm::rotate(Matrix4(1.f), -Mathf::PI / 2, Vector3(0, 0, 1)) *
                glm::scale(Matrix4(1.f), Vector3(1.f, 1.f, 0.35f));
    fish.Append(tail, t);
    Mesh eye = Mesh::Sphere(0.06f, 10);
    eye.SetColor(Color(0.05f, 0.05f, 0.05f));
    fish.Append(eye, glm::translate(Matrix4(1.f), Vector3(0.33f, 0.05f, 0.09f)));
    MeshLibrary::Register("demo/fish", std::move(fish));
    IconRecipe r;
    r.mesh = MeshLibrary::Find("demo/fish");
    r.material.smoothness = 0.5f;
    r.eulerAngles = Vector3(10, 0, 0);
    r.zoom = 1.15f;
    IconRegistry::Register("demo/fish", r);
    return r.mesh;
}

GameObject* Prop(World& w, const std::string& name, const std::string& shape, MeshParams p, std::shared_ptr<Material> m,
                 Vector3 pos, Transform* parent = nullptr) {
    GameObject* g = w.CreateObject(name, parent);
    if (parent) g->transform.localPosition = pos;
    else g->transform.SetPosition(pos);
    g->AddComponent<MeshRenderer>(shape, p, std::move(m));
    return g;
}

GameObject* UiBox(World& w, const std::string& name, Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size) {
    GameObject* g = w.CreateObject(name, parent);
    RectTransform* rt = RectTransform::Of(g);
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
}

// Both anchors sit at the parent's top centre, so pos counts from there and negative y goes down.
// Texts take no pointer hits, which matters for the button's label: it is as large as the button
// it covers.
Text* UiText(World& w, const std::string& name, Transform* parent, const std::string& s, int size, Vector2 pos, Vector2 box,
             TextAnchor align = TextAnchor::UpperLeft) {
    GameObject* g = UiBox(w, name, parent, {0.5f, 1.f}, {0.5f, 1.f}, pos, box);
    Text* t = g->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

// One set of objects serves both scenes; storm changes colours, light, sound and waves and adds
// rain and thunder. The camera must exist before the rain that hangs on it.
void Build(World& w, bool storm) {
    auto& rs = RenderSettings::Current();
    rs.fog = true;
    rs.fogMode = RenderSettings::FogMode::Exponential;
    if (!storm) {
        rs.fogDensity = 0.0065f;
        rs.fogColor = Color(0.74f, 0.82f, 0.88f);
        rs.ambientLight = Color(0.5f, 0.54f, 0.6f);
        rs.skyTopColor = Color(0.2f, 0.45f, 0.8f);
        rs.skyHorizonColor = Color(0.75f, 0.85f, 0.93f);
        rs.skyTexture = "sky/cloudy";
    } else {
        rs.fogDensity = 0.016f;
        rs.fogColor = Color(0.36f, 0.36f, 0.42f);
        rs.ambientLight = Color(0.36f, 0.36f, 0.44f);
        rs.skyTopColor = Color(0.16f, 0.18f, 0.26f);
        rs.skyHorizonColor = Color(0.55f, 0.45f, 0.45f);
        rs.skyBottomColor = Color(0.2f, 0.2f, 0.22f);
        rs.skyTexture = "sky/storm";
        rs.skyTint = Color(1.0f, 0.86f, 0.8f);
    }

    GameObject* sun = w.CreateObject("Directional Light");
    Light* sunLight = sun->AddComponent<Light>();
    sun->transform.SetLocalEulerAngles(storm ? Vector3(14, 150, 0) : Vector3(38, 210, 0));
    sunLight->color = storm ? Color(1.0f, 0.7f, 0.55f) : Color(1.0f, 0.96f, 0.88f);
    sunLight->intensity = storm ? 0.4f : 1.05f;
    rs.sun = sunLight;

    GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    // The eye is 1.7 above the ground at that spot: Ground(-3, -23) is about 0.48, which puts the
    // camera near y = 2.18.
    cam->transform.SetPosition(Vector3(-3, Ground(-3, -23) + 1.7f, -23));
    cam->transform.SetLocalEulerAngles(Vector3(5, 8, 0));
    Camera* c = cam->AddComponent<Camera>();
    c->fieldOfView = 58;
    c->farClipPlane = 600;
    cam->AddComponent<AudioListener>();
    auto* ambience = cam->AddComponent<AudioSource>();
    ambience->clip = storm ? "rain" : "ambient_lake";
    ambience->loop = true;
    ambience->volume = 0.6f;
    ambience->playOnAwake = true;

    // Terrain: a valley around the lake.
    GameObject* ground = w.CreateObject("Terrain");
    ground->tag = "Terrain";
    // With a size of 300 this corner gives x from -150 to 150 and z from -120 to 180. The base of
    // -3 lies below the lowest ground of -2.75, so the stored heights stay positive.
    ground->transform.SetPosition(Vector3(-150, -3, -120));
    Terrain* terrain = ground->AddComponent<Terrain>();
    const int res = 161;
    const Vector3 size(300, 30, 300);
    std::vector<float> heights(size_t(res) * res);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            float wx = -150 + size.x * x / (res - 1), wz = -120 + size.z * z / (res - 1);
            // Rows run along x. A height is stored as a share of size.y above the base: water
            // level 0 becomes 3 / 30 = 0.1, and -3 + 0.1 * 30 gives 0 back.
            heights[size_t(z) * res + x] = (Ground(wx, wz) + 3.f) / size.y;
        }
    terrain->SetHeights(res, res, std::move(heights), size);
    terrain->material->textureScale = Vector2(60, 60);
    terrain->shoreHeight = 0.0f;

    GameObject* water = Prop(w, "Water", "water", MeshParams{Vector3(220, 1, 220), 120},
                             Material::Make(Color(1, 1, 1)), Vector3(kLakeCentre.x, 0, kLakeCentre.z));
    water->tag = "Water";
    water->GetComponent<MeshRenderer>()->material->water = true;
    auto* ws = water->AddComponent<WaterSurface>();
    if (storm) {
        ws->waveHeight = 0.09f;
        ws->shallowColor = Color(0.25f, 0.32f, 0.34f, 0.8f);
        ws->deepColor = Color(0.08f, 0.12f, 0.16f, 0.97f);
    }

    // Trees around the shore, pines and broad ones.
    auto bark = Material::Make(Color(0.75f, 0.7f, 0.65f), "bark");
    auto pine = Material::Make(Color(0.32f, 0.48f, 0.3f), "leaves");
    auto leaf = Material::Make(Color(0.42f, 0.6f, 0.32f), "leaves");
    int placed = 0;
    // Ends at 90 trees or after 400 tries, whichever comes first; a rejected spot uses up a try
    // but not a tree.
    for (int i = 0; i < 400 && placed < 90; ++i) {
        // The distance of 46 to 116 is measured in Ground's squashed space, which is why the z
        // offset is divided by 0.8. At its largest that offset is 145, so z runs from -119 to 171
        // and stays on the terrain.
        float a = Hash01(i, 1) * Mathf::PI * 2, r = kLakeRadius + 12 + Hash01(i, 2) * 70;
        float x = kLakeCentre.x + std::cos(a) * r, z = kLakeCentre.z + std::sin(a) * r / 0.8f;
        if (z < -10 && std::fabs(x) < 20) continue;  // keep the view open
        float y = Ground(x, z);
        if (y < 0.6f) continue;
        float s = 0.8f + Hash01(i, 3) * 0.7f;
        GameObject* tree = w.CreateObject("Tree");
        tree->transform.SetPosition(Vector3(x, y, z));
        tree->transform.localScale = Vector3(s);
        tree->transform.SetLocalEulerAngles(Vector3(0, Hash01(i, 4) * 360, 0));
        Prop(w, "Trunk", "cylinder", {Vector3(0.35f, 3.f, 0.35f), 8}, bark, Vector3(0, 1.5f, 0), &tree->transform)
            ->GetComponent<MeshRenderer>()->detail = MeshRenderer::Detail::Tree;
        if (Hash01(i, 5) < 0.6f) {
            for (int k = 0; k < 3; ++k) {
                // Three cones 3.2, 2.4 and 1.6 wide stand 1.3 apart, half their height of 2.6, so
                // each overlaps the next.
                float cs = 3.2f - k * 0.8f;
                Prop(w, "Crown", "cone", {Vector3(cs, 2.6f, cs), 10}, pine, Vector3(0, 3.0f + k * 1.3f, 0), &tree->transform)
                    ->GetComponent<MeshRenderer>()->detail = MeshRenderer::Detail::Tree;
            }
        } else {
            Prop(w, "Crown", "sphere", {Vector3(3.6f, 3.6f, 3.6f), 12}, leaf, Vector3(0, 4.2f, 0), &tree->transform)
                ->GetComponent<MeshRenderer>()->detail = MeshRenderer::Detail::Tree;
        }
        ++placed;
    }

    // Reeds along the water's edge.
    auto reed = Material::Make(Color(0.62f, 0.66f, 0.38f), "reed");
    for (int i = 0; i < 160; ++i) {
        // From 2 inside the nominal shore to 3 outside it, so reeds stand on both sides of the
        // waterline.
        float a = Hash01(i, 7) * Mathf::PI * 2, r = kLakeRadius - 2 + Hash01(i, 8) * 5;
        float x = kLakeCentre.x + std::cos(a) * r, z = kLakeCentre.z + std::sin(a) * r / 0.8f;
        // Leaves a gap 10 wide in front of the camera, which stands at x = -3.
        if (std::fabs(x + 3) < 5 && z < 0) continue;
        float h = 1.2f + Hash01(i, 9) * 0.9f;
        GameObject* g = Prop(w, "Reed", "cylinder", {Vector3(0.05f, h, 0.05f), 5}, reed, Vector3(x, Ground(x, z) + h * 0.5f, z));
        g->transform.SetLocalEulerAngles(Vector3((Hash01(i, 10) - 0.5f) * 14, 0, (Hash01(i, 11) - 0.5f) * 14));
        g->GetComponent<MeshRenderer>()->detail = MeshRenderer::Detail::Detail;
    }

    // Rocks and a jetty.
    auto rock = Material::Make(Color(0.62f, 0.6f, 0.57f), "rock");
    for (int i = 0; i < 12; ++i) {
        float x = -14 + Hash01(i, 12) * 28, z = -19 + Hash01(i, 13) * 7;
        float s = 0.4f + Hash01(i, 14) * 0.9f;
        GameObject* g = Prop(w, "Rock", "sphere", {Vector3(s * 1.6f, s, s * 1.2f), 10}, rock, Vector3(x, Ground(x, z), z));
        g->transform.SetLocalEulerAngles(Vector3(0, Hash01(i, 15) * 180, 0));
    }
    auto wood = Material::Make(Color(0.8f, 0.7f, 0.58f), "wood");
    wood->textureScale = Vector2(1, 6);
    GameObject* jetty = w.CreateObject("Jetty");
    jetty->transform.SetPosition(Vector3(6, 0.45f, -14));
    Prop(w, "Deck", "box", {Vector3(2.2f, 0.12f, 12), 16}, wood, Vector3(0, 0, 6), &jetty->transform);
    // Four pairs of posts at 1, 4.3, 7.6 and 10.9 along the deck of 12. Their tops end 0.3 above
    // its middle, so they show over the boards.
    for (int k = 0; k < 4; ++k)
        for (int side = -1; side <= 1; side += 2)
            Prop(w, "Post", "cylinder", {Vector3(0.18f, 1.8f, 0.18f), 8}, wood, Vector3(side * 1.0f, -0.6f, 1 + k * 3.3f), &jetty->transform);

    // A rod propped on the bank with its line out to a float.
    auto rodMat = Material::Make(Color(0.15f, 0.15f, 0.18f));
    rodMat->smoothness = 0.6f;
    GameObject* rod = Prop(w, "Rod", "cylinder", {Vector3(0.03f, 3.4f, 0.03f), 8}, rodMat, Vector3(-1.2f, Ground(-1.2f, -20.5f) + 0.8f, -20.5f));
    rod->transform.SetLocalEulerAngles(Vector3(55, 12, 0));
    // The rod is 3.4 long, so its upper end is 1.7 from its middle. The point is read after the
    // rotation is set; read earlier, the line would start at the end of an upright rod.
    Vector3 tip = rod->transform.TransformPoint(Vector3(0, 1.7f, 0));
    GameObject* floatObj = Prop(w, "Float", "capsule", {Vector3(0.07f, 0.24f, 0.07f), 10}, Material::Make(Color(0.95f, 0.25f, 0.15f)),
                                Vector3(2.5f, 0.05f, -2.f));
    floatObj->GetComponent<MeshRenderer>()->material->emission = Color(0.15f, 0.03f, 0.02f);
    GameObject* lineObj = w.CreateObject("Line");
    auto* line = lineObj->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.006f;
    line->startColor = line->endColor = Color(0.92f, 0.92f, 0.88f, 0.9f);
    const int n = 12;
    Vector3 end = floatObj->transform.position() + Vector3(0, 0.1f, 0);
    // Thirteen points, both ends included. The sag is zero at t = 0 and t = 1, so the line stays
    // tied to tip and float, and greatest at i = 6, where it is 0.6.
    for (int i = 0; i <= n; ++i) {
        float t = float(i) / n;
        Vector3 p = glm::mix(tip, end, t);
        p.y -= std::sin(t * Mathf::PI) * 0.6f;  // a little sag
        line->positions.push_back(p);
    }

    // A fish jumping out there.
    GameObject* splash = w.CreateObject("Splash");
    splash->transform.SetPosition(Vector3(5, 0.05f, 6));
    auto* ps = splash->AddComponent<ParticleSystem>();
    ps->emissionRate = 0;
    ps->bursts = {{0.f, 60}, {0.1f, 25}};
    ps->duration = 2.6f;
    ps->startSpeed = 3.4f;
    ps->startLifetime = 1.1f;
    ps->startSize = 0.14f;
    ps->gravityModifier = 0.9f;
    ps->shapeAngle = 22;
    ps->shapeRadius = 0.25f;
    ps->startColor = Color(0.95f, 0.97f, 1.f, 0.9f);
    ps->endSize = 1.8f;

    if (storm) {
        GameObject* rain = w.CreateObject("Rain");
        // As the camera's child the rain follows the view, while simulation in world space leaves
        // drops already falling where they are when the camera turns. The half turn about x points
        // the emitter down.
        rain->transform.SetParent(&cam->transform, false);
        rain->transform.localPosition = Vector3(0, 9, 6);
        rain->transform.SetLocalEulerAngles(Vector3(180, 0, 0));
        auto* r = rain->AddComponent<ParticleSystem>();
        r->simulationSpace = ParticleSystem::Space::World;
        r->shape = ParticleSystem::Shape::Cone;
        r->shapeAngle = 4;
        r->shapeRadius = 12;
        // 900 drops a second living 0.8 s keep about 720 in the air, under the cap of 1200.
        r->emissionRate = 900;
        r->startSpeed = 16;
        r->startLifetime = 0.8f;
        r->startSize = 0.05f;
        r->randomness = 0.2f;
        r->maxParticles = 1200;
        r->stretch = true;
        r->texture = "drop";
        r->startColor = Color(0.75f, 0.8f, 0.9f, 0.45f);
        r->endAlpha = 1;
        // Thunder: a bright light now and then.
        GameObject* flash = w.CreateObject("Thunder Light");
        Light* fl = flash->AddComponent<Light>();
        fl->color = Color(0.8f, 0.85f, 1.f);
        fl->intensity = 10;
        fl->SetEnabled(false);
        // The timer callbacks hold Refs and test them before use, so a light or sound that is gone
        // is skipped instead of reached through a stale pointer.
        Ref<Light> flashRef(fl);
        auto* thunder = flash->AddComponent<AudioSource>();
        thunder->clip = "thunder";
        thunder->volume = 0.9f;
        Ref<AudioSource> thunderRef(thunder);
        // Strikes after 1.2 s and then every 6 s; a second, one-shot timer puts the light out 0.18
        // s later.
        fl->InvokeRepeating(1.2f, 6.f, [flashRef, thunderRef] {
            if (!flashRef) return;
            flashRef->SetEnabled(true);
            if (thunderRef) thunderRef->Play();
            flashRef->Invoke(0.18f, [flashRef] {
                if (flashRef) flashRef->SetEnabled(false);
            });
        });
    }

    // The panel.
    FishMesh();
    GameObject* canvasObj = w.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    RectTransform::Of(canvasObj);
    GameObject* panel = UiBox(w, "Panel", &canvasObj->transform, {0, 1}, {0, 1}, {300, -250}, {520, 420});
    panel->AddComponent<Image>()->color = Color(0.05f, 0.09f, 0.13f, 0.78f);
    panel->GetComponent<Image>()->sprite = Sprite("ui/panel");
    UiText(w, "Title", &panel->transform, "Lakeside", 54, {0, -24}, {460, 70}, TextAnchor::UpperCenter)->fontStyle = Text::FontStyle::Bold;
    UiText(w, "Subtitle", &panel->transform,
           storm ? "Гроза над озером — <color=#ffb36b>буря</color>" : "Тихое утро у озера — <color=#9be7ff>клёв</color>!", 28, {0, -112},
           {460, 40}, TextAnchor::UpperCenter);
    UiText(w, "Body", &panel->transform,
           storm ? "Heavy rain, thunder in the hills. <b>Big fish</b> bite before the storm."
                 : "Calm water, a light breeze. The <color=#ffd35a><b>carp</b></color> are feeding near the reeds.",
           26, {0, -190}, {460, 90}, TextAnchor::UpperCenter);
    GameObject* icon = UiBox(w, "FishIcon", &panel->transform, {0.5f, 0.5f}, {0.5f, 0.5f}, {-120, -70}, {150, 150});
    auto* iconImage = icon->AddComponent<Image>();
    iconImage->sprite = Sprite("demo/fish");
    iconImage->preserveAspect = true;
    GameObject* gauge = UiBox(w, "Gauge", &panel->transform, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, -40}, {180, 18});
    gauge->AddComponent<Image>()->color = Color(1, 1, 1, 0.15f);
    GameObject* fillObj = UiBox(w, "Fill", &gauge->transform, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* fill = fillObj->AddComponent<Image>();
    fill->color = storm ? Color(1.f, 0.55f, 0.3f) : Color(0.45f, 0.85f, 0.55f);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = storm ? 0.35f : 0.72f;
    GameObject* button = UiBox(w, "NextButton", &panel->transform, {0.5f, 0}, {0.5f, 0}, {80, 60}, {220, 64});
    button->AddComponent<Image>()->color = Color(0.93f, 0.62f, 0.2f);
    button->GetComponent<Image>()->sprite = Sprite("ui/button");
    auto* b = button->AddComponent<Button>();
    // The listener keeps its own copy of this name, but holds the world by reference, so the world
    // must outlive the button.
    const std::string next = storm ? DemoScene::kLake : DemoScene::kStorm;
    b->onClick.AddListener([&w, next] { w.LoadScene(next); });
    Text* label = UiText(w, "Label", &button->transform, storm ? "Clear sky" : "Storm", 28, {0, 0}, {220, 64}, TextAnchor::MiddleCenter);
    // UiText anchored the label to the top centre; moved to the middle, its zero offset centres it
    // on the button.
    RectTransform::Of(label->gameObject)->anchorMin = {0.5f, 0.5f};
    RectTransform::Of(label->gameObject)->anchorMax = {0.5f, 0.5f};
    label->fontStyle = Text::FontStyle::Bold;
    label->color = Color(0.12f, 0.08f, 0.04f);
}

}  // namespace

// Only stores the two builders; objects appear when one of the scenes is loaded, so this has to
// come before loading either name.
void DemoScene::Register(World& world) {
    world.RegisterScene(kLake, [](World& w) { Build(w, false); });
    world.RegisterScene(kStorm, [](World& w) { Build(w, true); });
}

}  // namespace lakeside
