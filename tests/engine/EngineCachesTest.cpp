// The engine keeps answers between steps (world poses, who runs which step, what type a
// component is, which system serves a type). These tests change what an answer depends on and
// check that the next question sees the change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/World.h"

using namespace lakeside;

namespace {

// The world matrix worked out from scratch, the way an uncached transform would.
Matrix4 Fresh(const Transform& t) {
    // Scale applies first, then rotation, then translation. The results are compared exactly, so
    // the engine has to use the same order.
    Matrix4 local = glm::translate(Matrix4(1.f), t.localPosition) * glm::mat4_cast(t.localRotation) *
                    glm::scale(Matrix4(1.f), t.localScale);
    // The parent's matrix goes on the left, so a point passes through its own local matrix first
    // and the root's last.
    return t.parent() ? Fresh(*t.parent()) * local : local;
}

// The cases share one tree that is not reset between rounds, so each starts from the poses and
// parents the one before it left. Reordering them changes what they test.
TEST(CachedPose, FollowsEveryChangeUpAndDownTheBranch) {
    World w;
    GameObject* root = w.CreateObject("root");
    GameObject* arm = w.CreateObject("arm", &root->transform);
    GameObject* hand = w.CreateObject("hand", &arm->transform);
    GameObject* other = w.CreateObject("other");
    root->transform.localPosition = {1, 2, 3};
    arm->transform.SetLocalEulerAngles({10, 20, 30});
    hand->transform.localPosition = {0, 0, 2};
    other->transform.localPosition = {-5, 0, 0};
    other->transform.localScale = {2, 2, 2};

    const struct {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"root moved", [&] { root->transform.localPosition.x += 4; }},
        {"root turned", [&] { root->transform.Rotate({0, 45, 0}); }},
        {"root scaled", [&] { root->transform.localScale = {1, 3, 1}; }},
        {"middle moved by a world setter", [&] { arm->transform.SetPosition({7, 7, 7}); }},
        {"leaf turned", [&] { hand->transform.localRotation = EulerDegrees({0, 0, 90}); }},
        {"moved to another parent, pose kept", [&] { arm->transform.SetParent(&other->transform, true); }},
        {"moved to another parent, locals kept", [&] { arm->transform.SetParent(&root->transform, false); }},
        {"made a root", [&] { arm->transform.SetParent(nullptr, false); }},
        {"nothing", [] {}},
    };
    for (const auto& c : cases) {
        // Every node asked first, so each one holds a cached pose the change must invalidate.
        for (GameObject* g : {root, arm, hand, other}) (void)g->transform.localToWorldMatrix();
        c.apply();
        // The leaf is asked before its parents. Asked after them, a hand that missed a change
        // higher up could be hidden by parents already refreshed.
        for (GameObject* g : {hand, arm, root, other}) {
            const Transform& t = g->transform;
            const Matrix4 want = Fresh(t);
            // Floats are compared exactly, so the cached path must multiply the same values in the
            // same order as Fresh; even a rounding difference fails.
            EXPECT_EQ(t.localToWorldMatrix(), want) << c.change << ": " << g->name;
            // The local position lives in the parent's space, and the 1 in the fourth component
            // lets the parent's translation apply.
            const Vector3 at = t.parent() ? Vector3(Fresh(*t.parent()) * Vector4(t.localPosition, 1.f)) : t.localPosition;
            EXPECT_EQ(t.position(), at) << c.change << ": " << g->name;
            EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(want)) << c.change << ": " << g->name;
            // Rotation and scale are multiplied along the chain, not read back from the matrix.
            // Quaternion products depend on order, hence root first.
            std::vector<const Transform*> chain;  // root first
            for (const Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
            Quaternion r = chain[0]->localRotation;
            Vector3 s = chain[0]->localScale;
            for (size_t i = 1; i < chain.size(); ++i) {
                r = r * chain[i]->localRotation;
                s = s * chain[i]->localScale;
            }
            EXPECT_EQ(t.rotation(), r) << c.change << ": " << g->name;
            EXPECT_EQ(t.lossyScale(), s) << c.change << ": " << g->name;
        }
    }
}

// Each round makes a new parent after the last was destroyed, and the allocator may reuse the
// address. A cache that knew its parent by pointer alone could repeat the old answer; the x values
// expected are 1, 11, 21 and 31.
TEST(CachedPose, ANewParentAtAFreedAddressIsNotMistakenForTheOld) {
    World w;
    GameObject* child = w.CreateObject("child");
    child->transform.localPosition = {1, 0, 0};
    for (int round = 0; round < 4; ++round) {
        GameObject* parent = w.CreateObject("parent");
        parent->transform.localPosition = {float(round * 10), 0, 0};
        child->transform.SetParent(&parent->transform, false);
        EXPECT_EQ(child->transform.position(), Vector3(round * 10 + 1, 0, 0)) << "round " << round;
        // Detached first, so that destroying the parent does not take the child along.
        child->transform.SetParent(nullptr, false);
        w.Destroy(parent);
        // Destroy is deferred to the end of a step, so without this one the old parent would still
        // exist when the next is created.
        w.Step(0);
    }
}

// Points at the running test's vector. The components below write through it without a null check,
// so it must be set before a world steps them.
std::vector<std::string>* g_steps = nullptr;

struct OnlyUpdates : Component {
    void Update() override { g_steps->push_back(name + ":Update"); }
};
struct StepsFixed : Component {
    void FixedUpdate() override { g_steps->push_back(name + ":FixedUpdate"); }
};
struct InheritsItsStep : StepsFixed {};  // overrides nothing itself
struct StepsLateToo : OnlyUpdates {
    void LateUpdate() override { g_steps->push_back(name + ":LateUpdate"); }
};
struct Idle : Component {};

TEST(StepLists, EachStepReachesWhatOverridesItInCreationOrder) {
    std::vector<std::string> steps;
    g_steps = &steps;
    World w;
    w.CreateObject("a")->AddComponent<OnlyUpdates>();
    w.CreateObject("b")->AddComponent<InheritsItsStep>();
    GameObject* c = w.CreateObject("c");
    c->AddComponent<Idle>();
    auto* late = c->AddComponent<StepsLateToo>();
    GameObject* d = w.CreateObject("d");
    d->AddComponent<StepsFixed>();
    w.Step(0.02f);
    // Creation order holds only within one kind of step: d is newer than a, yet its FixedUpdate
    // comes before a's Update.
    EXPECT_EQ(steps, (std::vector<std::string>{"b:FixedUpdate", "d:FixedUpdate", "a:Update", "c:Update", "c:LateUpdate"}));

    // A destroyed one leaves the lists; a disabled one stays out until enabled; a new one joins
    // at the end.
    steps.clear();
    w.Destroy(w.Find("b"));
    late->SetEnabled(false);
    // A step of zero length runs no FixedUpdate but still runs Update, which gives the first
    // a:Update expected below.
    w.Step(0.f);
    w.CreateObject("e")->AddComponent<OnlyUpdates>();
    w.Step(0.02f);
    EXPECT_EQ(steps, (std::vector<std::string>{"a:Update", "d:FixedUpdate", "a:Update", "e:Update"}));
    steps.clear();
    late->SetEnabled(true);
    w.Step(0.f);
    EXPECT_EQ(steps, (std::vector<std::string>{"a:Update", "c:Update", "e:Update", "c:LateUpdate"}));
    g_steps = nullptr;
}

struct ISplashes {
    virtual ~ISplashes() = default;
    virtual int splash() const = 0;
};
struct Plain : Component {};
// The interface is a second base, unrelated to Component, so its address differs from that of the
// Plain part and a lookup has to convert the pointer.
struct Splasher : Plain, ISplashes {
    int splash() const override { return 7; }
};

TEST(TypeLookups, AnswerForBasesInterfacesAndDestroyedComponents) {
    World w;
    GameObject* g = w.CreateObject("g");
    Idle* idle = g->AddComponent<Idle>();
    Plain* plain = g->AddComponent<Plain>();
    Splasher* splasher = g->AddComponent<Splasher>();
    EXPECT_EQ(g->GetComponent<Idle>(), idle);
    EXPECT_EQ(g->GetComponent<Plain>(), plain);  // the first one that is a Plain
    EXPECT_EQ(g->GetComponent<Splasher>(), splasher);
    ASSERT_NE(g->GetComponent<ISplashes>(), nullptr);
    EXPECT_EQ(g->GetComponent<ISplashes>()->splash(), 7);
    EXPECT_EQ(g->GetComponents<Plain>(), (std::vector<Plain*>{plain, splasher}));
    EXPECT_EQ(g->GetComponent<OnlyUpdates>(), nullptr);
    // No step follows, so the lookup must skip the component from this call on, although it was
    // the answer just before.
    w.Destroy(plain);
    EXPECT_EQ(g->GetComponent<Plain>(), splasher);
    EXPECT_EQ(w.FindObjectOfType<ISplashes>(), static_cast<ISplashes*>(splasher));
}

struct FirstSystem : WorldSystem {};
struct SecondSystem : WorldSystem {};

TEST(TypeLookups, ASystemAddedLaterIsFoundAfterAMiss) {
    World w;
    auto* first = w.AddSystem(std::make_unique<FirstSystem>());
    EXPECT_EQ(w.GetSystem<FirstSystem>(), first);
    // Asking before the system exists gives the miss a chance to be remembered; adding the system
    // must then replace that null.
    EXPECT_EQ(w.GetSystem<SecondSystem>(), nullptr);
    auto* second = w.AddSystem(std::make_unique<SecondSystem>());
    EXPECT_EQ(w.GetSystem<SecondSystem>(), second);
    EXPECT_EQ(w.GetSystem<FirstSystem>(), first);
}

}  // namespace
