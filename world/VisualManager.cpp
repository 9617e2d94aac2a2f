/*
 * Keeps a figure's materials and hair objects in step with a set of chosen indices, and can build
 * such a figure from simple shapes. Each chosen index has a twin holding the value last applied;
 * Update compares the pairs and, on a difference, redoes either the clothing or the face and hair
 * as a whole. Both redo steps clamp the choices to their lists, apply them and then store them in
 * the twins, so an out-of-range choice costs one redo, not one per frame.
 */
#include "world/VisualManager.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace lakeside {

namespace {

// With three entries, 7 becomes 2. An empty list gives hi = -1; for lo = 0 the early return then
// yields 0, because std::clamp is undefined when hi is below lo. A result of 0 therefore does not
// prove that entry 0 exists, and callers test the size again before indexing.
int ClampIndex(int v, int lo, size_t count) {
    int hi = int(count) - 1;
    if (hi < lo) return lo;
    return std::clamp(v, lo, hi);
}

std::vector<MeshRenderer*> Slots(GameObject* g) {
    return g ? g->GetComponentsInChildren<MeshRenderer>(true) : std::vector<MeshRenderer*>{};
}

// A missing object, slot or material leaves things as they are, so a partly filled figure can be
// dressed without special cases.
void SetSlot(GameObject* g, size_t slot, const std::shared_ptr<Material>& m) {
    auto slots = Slots(g);
    if (slot < slots.size() && m) slots[slot]->material = m;
}

}  // namespace

void VisualManager::Start() {
    ChangeCloth();
    ChangeFace();
}

void VisualManager::Update() {
    if (faceIndex != currentFaceIndex || (capIndex != -1) != currentWithCap || eyeIndex != currentEyeIndex ||
        capIndex != currentCapIndex || HairIndex != currentHairIndex)
        ChangeFace();
    if (jacketIndex != currentJacketIndex || shoesIndex != currentShoesIndex || trousersIndex != currentTrousersIndex ||
        vestIndex != currentVestIndex)
        ChangeCloth();
}

void VisualManager::ChangeCloth() {
    vestIndex = ClampIndex(vestIndex, 0, vest_materials.size());
    jacketIndex = ClampIndex(jacketIndex, 0, jacket_materials.size());
    shoesIndex = ClampIndex(shoesIndex, 0, shoes_materials.size());
    trousersIndex = ClampIndex(trousersIndex, 0, trousers_materials.size());
    auto pick = [](const Materials& list, int i) { return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : nullptr; };
    // The slot order depends on sex: the jacket is slot 2 for Male and slot 0 otherwise. The
    // renderers under cloth_object must keep the matching order, or garments take each other's
    // materials.
    if (sex == Male) {
        SetSlot(cloth_object.get(), 0, pick(shoes_materials, shoesIndex));
        SetSlot(cloth_object.get(), 1, pick(trousers_materials, trousersIndex));
        SetSlot(cloth_object.get(), 2, pick(jacket_materials, jacketIndex));
    } else {
        SetSlot(cloth_object.get(), 0, pick(jacket_materials, jacketIndex));
        SetSlot(cloth_object.get(), 1, pick(shoes_materials, shoesIndex));
        SetSlot(cloth_object.get(), 2, pick(trousers_materials, trousersIndex));
    }
    SetSlot(vest_object.get(), 0, pick(vest_materials, vestIndex));
    // The clamped values are stored, so Update sees equal pairs on the next frame.
    currentVestIndex = vestIndex;
    currentJacketIndex = jacketIndex;
    currentShoesIndex = shoesIndex;
    currentTrousersIndex = trousersIndex;
}

void VisualManager::ChangeFace() {
    HairIndex = ClampIndex(HairIndex, 0, hair_type.size());
    eyeIndex = ClampIndex(eyeIndex, 0, eyes_materials.size());
    faceIndex = ClampIndex(faceIndex, 0, body_materials.size());
    // The lower bound is -1 here because -1 means no cap. An empty cap list also ends at -1.
    capIndex = ClampIndex(capIndex, -1, cap_materials.size());
    // Hides both variants of the old style, since the cap may have changed while the style did
    // not. This has to come before the new one is shown: with the same style, hiding afterwards
    // would leave no hair. On the first call currentHairIndex is -1 and nothing is hidden.
    if (currentHairIndex >= 0 && size_t(currentHairIndex) < hair_type.size()) {
        if (auto& h = hair_type[size_t(currentHairIndex)].Hair) h->SetActive(false);
        if (auto& h = hair_type[size_t(currentHairIndex)].HairCap) h->SetActive(false);
    }
    withCap = capIndex != -1;
    if (size_t(HairIndex) < hair_type.size()) {
        const CHair& style = hair_type[size_t(HairIndex)];
        if (!withCap) {
            if (style.Hair) style.Hair->SetActive(true);
        } else if (style.HairCap) {
            style.HairCap->SetActive(true);
            auto slots = Slots(style.HairCap.get());
            // Indexing needs no further check: after the clamp, any capIndex other than -1 lies
            // inside cap_materials. The last renderer is taken as the cap; the ones before it keep
            // their hair material.
            if (!slots.empty()) slots.back()->material = cap_materials[size_t(capIndex)];
        }
    }
    // The clamp already rules out negative values, so only the upper bound is tested; it fails
    // just when the list is empty.
    if (faceIndex < int(body_materials.size())) SetSlot(body_object.get(), 0, body_materials[size_t(faceIndex)]);
    if (eyeIndex < int(eyes_materials.size())) SetSlot(eye_object.get(), 0, eyes_materials[size_t(eyeIndex)]);
    currentFaceIndex = faceIndex;
    currentHairIndex = HairIndex;
    currentEyeIndex = eyeIndex;
    currentCapIndex = capIndex;
    currentWithCap = withCap;
}

GameObject* VisualManager::BuildAngler(World& w, Transform* parent) {
    GameObject* root = w.CreateObject("Angler", parent);
    auto part = [&](const std::string& name, Transform* under, const std::string& shape, Vector3 size, Vector3 pos) {
        GameObject* g = w.CreateObject(name, under);
        g->transform.localPosition = pos;
        g->AddComponent<MeshRenderer>(shape, MeshParams{size, 14}, Material::Make(Color(0.8f, 0.8f, 0.8f)));
        return g;
    };
    auto mats = [](std::initializer_list<Color> colors) {
        Materials out;
        for (Color c : colors) out.push_back(Material::Make(c));
        return out;
    };
    // The component is added before its lists are filled, so Start has to run after this function
    // has finished. Run on empty lists, it would record index 0 as applied, and Update would then
    // find no difference to act on.
    auto* vm = root->AddComponent<VisualManager>();
    GameObject* body = w.CreateObject("Body", &root->transform);
    part("Skin", &body->transform, "sphere", {0.24f, 0.28f, 0.25f}, {0, 1.62f, 0});
    GameObject* cloth = w.CreateObject("Clothes", &root->transform);
    // Slots in the male order: shoes, trousers, jacket.
    part("Shoes", &cloth->transform, "box", {0.34f, 0.1f, 0.3f}, {0, 0.05f, 0.03f});
    part("Trousers", &cloth->transform, "capsule", {0.32f, 0.85f, 0.26f}, {0, 0.52f, 0});
    part("Jacket", &cloth->transform, "capsule", {0.44f, 0.62f, 0.3f}, {0, 1.18f, 0});
    GameObject* vest = w.CreateObject("Vest", &root->transform);
    // The shell is 0.02 larger than the jacket in width and depth (0.46 against 0.44, 0.32 against
    // 0.3), so it shows outside it.
    part("VestShell", &vest->transform, "box", {0.46f, 0.4f, 0.32f}, {0, 1.2f, 0});
    GameObject* eyes = w.CreateObject("Eyes", &root->transform);
    part("EyeL", &eyes->transform, "sphere", {0.04f, 0.04f, 0.04f}, {-0.05f, 1.65f, 0.11f});
    for (int style = 0; style < 3; ++style) {
        CHair h;
        Vector3 size = style == 0 ? Vector3(0.25f, 0.12f, 0.26f) : style == 1 ? Vector3(0.27f, 0.2f, 0.3f) : Vector3(0.22f, 0.08f, 0.24f);
        h.Hair = part("Hair" + std::to_string(style), &root->transform, "sphere", size, {0, 1.72f, -0.01f});
        GameObject* capped = w.CreateObject("HairCap" + std::to_string(style), &root->transform);
        part("Fringe", &capped->transform, "sphere", size * 0.8f, {0, 1.68f, -0.03f});
        // Must stay the last renderer under the capped object, because ChangeFace paints the last
        // slot with the cap material.
        part("Cap", &capped->transform, "cylinder", {0.26f, 0.1f, 0.26f}, {0, 1.77f, 0});
        // Every style starts hidden, as the first ChangeFace shows the chosen one but hides none
        // of the others.
        h.Hair->SetActive(false);
        capped->SetActive(false);
        h.HairCap = capped;
        for (auto* r : capped->GetComponentsInChildren<MeshRenderer>(true)) r->material = Material::Make(Color(0.3f, 0.22f, 0.15f));
        h.Hair->GetComponent<MeshRenderer>()->material = Material::Make(Color(0.3f, 0.22f, 0.15f));
        vm->hair_type.push_back(h);
    }
    vm->body_object = body;
    vm->cloth_object = cloth;
    vm->vest_object = vest;
    vm->eye_object = eyes;
    // Chosen by faceIndex, so the face choice here is a skin tone.
    vm->body_materials = mats({Color(0.96f, 0.8f, 0.68f), Color(0.82f, 0.62f, 0.46f), Color(0.55f, 0.38f, 0.26f)});
    vm->eyes_materials = mats({Color(0.25f, 0.4f, 0.6f), Color(0.35f, 0.25f, 0.15f), Color(0.3f, 0.5f, 0.3f)});
    vm->jacket_materials = mats({Color(0.2f, 0.36f, 0.24f), Color(0.7f, 0.2f, 0.16f), Color(0.2f, 0.3f, 0.5f)});
    vm->trousers_materials = mats({Color(0.3f, 0.28f, 0.22f), Color(0.18f, 0.2f, 0.25f)});
    vm->shoes_materials = mats({Color(0.25f, 0.18f, 0.12f), Color(0.12f, 0.12f, 0.12f)});
    vm->vest_materials = mats({Color(0.45f, 0.48f, 0.3f), Color(0.85f, 0.55f, 0.15f)});
    vm->cap_materials = mats({Color(0.2f, 0.3f, 0.2f), Color(0.8f, 0.3f, 0.1f), Color(0.15f, 0.2f, 0.45f)});
    return root;
}

}  // namespace lakeside
