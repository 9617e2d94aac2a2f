/*
 * Exercises the world through its public calls: component lifecycle, the frame clock, hierarchy,
 * scenes, templates, random draws and lookups by type. Components log their callbacks as text, and
 * the tests compare the log after setting up objects and stepping. Destruction and scene loads are
 * deferred, so many checks come in pairs, one before the step and one after. The log pointer, the
 * singleton and the random state are static and outlast a single test's world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

using namespace lakeside;

namespace {

// Null while no test is recording; Recorder checks for that, so it can also be used without a log.
std::vector<std::string>* g_calls = nullptr;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void Rec(const char* what) {
        if (g_calls) g_calls->push_back(id + ":" + what);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};

// Directs the log to its own vector for as long as it lives. Declare it before the World: the
// world is then destroyed first, and callbacks sent during its teardown still find the vector.
struct Calls {
    std::vector<std::string> v;
    Calls() { g_calls = &v; }
    ~Calls() { g_calls = nullptr; }
};

// The first one to wake claims the static pointer and survives scene loads; a later one destroys
// its own object. Destruction is deferred, so the caller of AddComponent can still write to a
// duplicate it has just made.
struct Single : Component {
    static inline Single* instance = nullptr;
    int value = 0;
    void Awake() override {
        if (instance && instance != this) {
            world().Destroy(gameObject);
            return;
        }
        instance = this;
        world().DontDestroyOnLoad(gameObject);
    }
    void OnDestroy() override {
        // Only the holder clears the pointer. Without the test, a duplicate's destruction would
        // wipe out the surviving instance.
        if (instance == this) instance = nullptr;
    }
};

}  // namespace

TEST(World, LifecycleAndFrameOrder) {
    Calls calls;
    World w;
    auto* g = w.CreateObject("a");
    auto* r = g->AddComponent<Recorder>();
    (void)r;
    EXPECT_EQ(calls.v, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    calls.v.clear();
    w.Step(0.02f);  // exactly one fixed step
    // Start waits for the first step and then comes ahead of that step's FixedUpdate, while Awake
    // and OnEnable ran inside AddComponent.
    EXPECT_EQ(calls.v, (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
    calls.v.clear();
    g->SetActive(false);
    w.Step(0.02f);
    EXPECT_EQ(calls.v, (std::vector<std::string>{"r:OnDisable"}));
    calls.v.clear();
    w.Destroy(g);
    EXPECT_NE(w.objectCount(), 0u);  // deferred to the end of the step
    w.Step(0.01f);
    // No second OnDisable: the component was already disabled when its object was deactivated.
    EXPECT_EQ(calls.v, (std::vector<std::string>{"r:OnDestroy"}));
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(World, FixedStepsFollowTheClock) {
    Calls calls;
    World w;
    w.CreateObject("a")->AddComponent<Recorder>();
    calls.v.clear();
    // Counts afresh from the log whenever it is called, so the numbers below are running totals
    // until the log is cleared.
    auto fixedCount = [&] { return std::count(calls.v.begin(), calls.v.end(), "r:FixedUpdate"); };
    w.Step(0.01f);
    EXPECT_EQ(fixedCount(), 0);
    w.Step(0.01f);
    EXPECT_EQ(fixedCount(), 1);
    w.Step(0.05f);  // 2.5 steps: two now, the half carries over
    EXPECT_EQ(fixedCount(), 3);
    // The 0.01 s carried over plus this 0.01 s make one more fixed step of 0.02.
    w.Step(0.01f);
    EXPECT_EQ(fixedCount(), 4);
    // 1/60 frames for one second give 50 fixed steps.
    calls.v.clear();
    for (int i = 0; i < 60; ++i) w.Step(1.f / 60.f);
    // Sixty rounded sixtieths may end just short of or just past the last boundary, hence the
    // tolerance of one step.
    EXPECT_NEAR(static_cast<double>(fixedCount()), 50.0, 1.0);
}

TEST(World, InactiveParentSilencesChildrenAndLookups) {
    Calls calls;
    World w;
    auto* parent = w.CreateObject("parent");
    auto* child = w.CreateObject("child", &parent->transform);
    child->tag = "Water";
    child->AddComponent<Recorder>("c");
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched; only the answer that takes its parents into account
    // changes.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(w.Find("child"), nullptr);
    EXPECT_EQ(w.FindWithTag("Water"), nullptr);
    EXPECT_EQ(w.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(w.FindObjectOfType<Recorder>(true), nullptr);
    calls.v.clear();
    w.Step(0.02f);
    // Not even Start runs, although the component woke before the parent was switched off.
    EXPECT_TRUE(calls.v.empty());
    parent->SetActive(true);
    EXPECT_EQ(w.FindWithTag("Water"), child);
}

TEST(World, AwakeWaitsForFirstActivation) {
    Calls calls;
    World w;
    auto* g = w.CreateObject("g");
    g->SetActive(false);
    g->AddComponent<Recorder>();
    EXPECT_TRUE(calls.v.empty());
    g->SetActive(true);
    // Both callbacks come from within SetActive, in this order and without a step.
    EXPECT_EQ(calls.v, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST(World, RefReadsNullAfterDestruction) {
    World w;
    auto* g = w.CreateObject("g");
    auto* r = g->AddComponent<Recorder>();
    Ref<GameObject> gr(g);
    Ref<Recorder> rr(r);
    w.Destroy(g);
    EXPECT_TRUE(gr);  // still there until the end of the step
    // Zero time is enough, since deferred destruction depends on a step ending and not on the
    // clock. From here g and r dangle, and only the Refs may be asked.
    w.Step(0.f);
    EXPECT_FALSE(gr);
    EXPECT_FALSE(rr);
}

TEST(World, DestroyingAComponentLeavesTheObject) {
    Calls calls;
    World w;
    auto* g = w.CreateObject("g");
    auto* r = g->AddComponent<Recorder>();
    calls.v.clear();
    w.Destroy(r);
    // The lookup loses the component at once, before the step in which it is destroyed has run.
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    w.Step(0.f);
    EXPECT_EQ(calls.v, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_EQ(w.Find("g"), g);
}

TEST(Transform, HierarchyPosesAndSiblingOrder) {
    World w;
    auto* root = w.CreateObject("root");
    root->transform.localPosition = {10, 0, 0};
    root->transform.SetEulerAngles({0, 90, 0});
    auto* a = w.CreateObject("a", &root->transform);
    auto* b = w.CreateObject("b", &root->transform);
    auto* c = w.CreateObject("c", &b->transform);
    a->transform.localPosition = {0, 0, 1};
    // Read before the reparenting below, which is checked against it. The x value is the root's 10
    // plus the 1 that the turn carries over from z.
    Vector3 p = a->transform.position();
    EXPECT_NEAR(p.x, 11, 1e-4);  // +Z turned 90 degrees about Y points along +X
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_EQ(root->transform.Find("b/c"), &c->transform);
    EXPECT_EQ(root->transform.Find("b/x"), nullptr);
    b->transform.SetAsFirstSibling();
    EXPECT_EQ(root->transform.GetChild(0), &b->transform);
    // Moving b to the front pushes a from index 0 to 1.
    EXPECT_EQ(a->transform.GetSiblingIndex(), 1);
    // Reparenting keeps the world pose.
    a->transform.SetParent(&c->transform, true);
    // Compared with a tolerance, because keeping the pose means working out new local values
    // through b and c.
    EXPECT_NEAR(glm::distance(a->transform.position(), p), 0.f, 1e-4);
    // No cycles.
    root->transform.SetParent(&c->transform);
    // c hangs under b and b under root, so the request would have closed a loop; root stays
    // without a parent.
    EXPECT_EQ(root->transform.parent(), nullptr);
    Vector3 e = root->transform.eulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-3);
}

TEST(Scenes, LoadAtEndOfFrameKeepsPersistentObjectsAndSingletonsDropDuplicates) {
    World w;
    int builds = 0;
    w.RegisterScene("First", [&](World& world) {
        ++builds;
        world.CreateObject("manager")->AddComponent<Single>()->value = 1;
        world.CreateObject("scenery");
    });
    w.RegisterScene("Second", [&](World& world) {
        world.CreateObject("manager")->AddComponent<Single>()->value = 2;
        world.CreateObject("other");
    });
    EXPECT_FALSE(w.LoadScene("Nope"));
    ASSERT_TRUE(w.LoadScene("First"));
    // LoadScene only queues the request; the builder runs when the step ends.
    EXPECT_EQ(builds, 0);
    w.Step(0.02f);
    EXPECT_EQ(w.sceneName(), "First");
    ASSERT_NE(Single::instance, nullptr);
    Single* first = Single::instance;
    w.LoadScene("Second");
    EXPECT_NE(w.Find("scenery"), nullptr);  // still there during the frame
    w.Step(0.02f);
    // The second manager asks for its own destruction while the new scene is being built. This
    // extra step gives that request a step end to be carried out at.
    w.Step(0.02f);
    EXPECT_EQ(w.Find("scenery"), nullptr);
    EXPECT_NE(w.Find("other"), nullptr);
    EXPECT_EQ(Single::instance, first);
    // The builder wrote 2 to the duplicate, so a 1 here shows that the first manager was neither
    // replaced nor overwritten.
    EXPECT_EQ(Single::instance->value, 1);
    EXPECT_EQ(w.FindObjectsOfType<Single>().size(), 1u);
}

TEST(Templates, InstantiateUnderParent) {
    World w;
    Template t("Panel", [](World& world, Transform* parent) {
        auto* g = world.CreateObject("Panel", parent);
        world.CreateObject("Label", &g->transform);
        return g;
    });
    Template::Register(t);
    auto* canvas = w.CreateObject("Canvas");
    auto* p = Template::Find("Panel").Instantiate(&canvas->transform);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(canvas->transform.Find("Panel/Label")->gameObject->name, "Label");
    // An unknown name gives a template that tests false, and an empty template instantiates to
    // null, so a caller can check either one.
    EXPECT_FALSE(Template::Find("Missing"));
    EXPECT_EQ(Template().Instantiate(), nullptr);
}

TEST(Random, SeededDrawsRepeatAndKeepTheirRanges) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0.f, 1.f));
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0.f, 1.f), first[static_cast<size_t>(i)]);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);  // half-open
        // The lower bound must actually turn up, not merely be allowed. The seed makes the 2000
        // draws the same on each run.
        sawLow |= v == 3;
        Vector2 c = Random::insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.f);
        float f = Random::Range(-2.f, 2.f);
        ASSERT_GE(f, -2.f);
        ASSERT_LE(f, 2.f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    // The span is close to the largest int, so arithmetic that overflowed could show up as a value
    // below 1.
    int wide = Random::Range(1, 2147483640);
    EXPECT_GE(wide, 1);
}

// Time::deltaTime answers by the phase that asks. A frame of 0.05 s runs two fixed steps that see
// 0.02, and then Update sees the whole 0.05. The fields start at -1 so that a callback that never
// ran would show.
TEST(TimeView, FixedUpdateSeesTheFixedStep) {
    struct Probe : Component {
        float fixedDt = -1, frameDt = -1;
        void FixedUpdate() override { fixedDt = Time::deltaTime(); }
        void Update() override { frameDt = Time::deltaTime(); }
    };
    World w;
    auto* p = w.CreateObject("p")->AddComponent<Probe>();
    w.Step(0.05f);
    EXPECT_FLOAT_EQ(p->fixedDt, 0.02f);
    EXPECT_FLOAT_EQ(p->frameDt, 0.05f);
}

namespace {

struct Tagged : Component {
    std::string id;
    explicit Tagged(std::string i) : id(std::move(i)) {}
};
// Exists to check that a lookup for the base type lists derived components too.
struct TaggedChild : Tagged {
    using Tagged::Tagged;
};
// Asks for a type nobody asked for before, while its own tree is being destroyed.
struct LateAsker : Component {
    // Starts at a value the lookup would not give, so a 0 afterwards proves that OnDestroy ran and
    // found nothing.
    static inline size_t seen = 99;
    void OnDestroy() override;
};
// Used by one test only, so no lookup for this type can have come before the one in OnDestroy.
struct AskedLate : Component {};
void LateAsker::OnDestroy() { seen = world().FindObjectsOfType<AskedLate>(true).size(); }

template <class T>
std::vector<std::string> Ids(const World& w, bool includeInactive = false) {
    std::vector<std::string> out;
    for (T* t : w.FindObjectsOfType<T>(includeInactive)) out.push_back(t->id);
    return out;
}

}  // namespace

TEST(World, TypeLookupsKeepCreationOrderThroughChanges) {
    using Ids_ = std::vector<std::string>;
    World w;
    auto* a = w.CreateObject("a");
    auto* b = w.CreateObject("b");
    auto* c = w.CreateObject("c");
    EXPECT_TRUE(Ids<Tagged>(w).empty());  // the list exists from here on
    b->AddComponent<Tagged>("b1");
    a->AddComponent<TaggedChild>("a1");  // added later to an older object: listed before b1
    c->AddComponent<Tagged>("c1");
    auto* a2 = a->AddComponent<Tagged>("a2");
    // Sorted by the age of the object, then by the order of adding within it: a1 and a2 both
    // precede b1, which was added first.
    EXPECT_EQ(Ids<Tagged>(w), (Ids_{"a1", "a2", "b1", "c1"}));

    a2->SetEnabled(false);  // disabled components are still found, as before
    b->SetActive(false);
    EXPECT_EQ(Ids<Tagged>(w), (Ids_{"a1", "a2", "c1"}));
    EXPECT_EQ(Ids<Tagged>(w, true), (Ids_{"a1", "a2", "b1", "c1"}));

    w.Destroy(a->GetComponent<TaggedChild>());
    w.Destroy(c);
    EXPECT_EQ(Ids<Tagged>(w, true), (Ids_{"a2", "b1"}));  // gone at once, though destroyed at the step's end
    w.Step(0.f);
    a->AddComponent<Tagged>("a3");
    w.CreateObject("d")->AddComponent<TaggedChild>("d1");
    // a3 is the newer component but sits on the older object, so it goes in before b1 instead of
    // at the end.
    EXPECT_EQ(Ids<Tagged>(w, true), (Ids_{"a2", "a3", "b1", "d1"}));
    // A list made only now, after all that, agrees.
    EXPECT_EQ(Ids<TaggedChild>(w, true), (Ids_{"d1"}));
    EXPECT_EQ(w.FindObjectOfType<Tagged>()->id, "a2");
    EXPECT_EQ(w.FindObjectOfType<Tagged>(true)->id, "a2");
}

TEST(World, ATypeFirstAskedForDuringADestructionMissesTheDestroyed) {
    World w;
    // The parent goes first; its child asks once the parent's components have left.
    auto* root = w.CreateObject("root");
    root->AddComponent<AskedLate>();
    w.CreateObject("child", &root->transform)->AddComponent<LateAsker>();
    w.Destroy(root);
    w.Step(0.f);
    EXPECT_EQ(LateAsker::seen, 0u);
    EXPECT_TRUE(w.FindObjectsOfType<AskedLate>(true).empty());
    // The list first made in the middle of a destruction must still take in later components.
    w.CreateObject("later")->AddComponent<AskedLate>();
    EXPECT_EQ(w.FindObjectsOfType<AskedLate>(true).size(), 1u);
}
