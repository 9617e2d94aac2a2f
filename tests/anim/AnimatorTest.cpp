/*
 * Tests the animator by driving a small controller, built in code or read from JSON, with exact
 * amounts of time. A Rig puts an Animator and an EventLog on one object; the tests set parameters
 * or jump to a state, advance the clock, and compare the current state, its normalised time and
 * the events logged. State lengths and event positions in HandController are the basis of the
 * expected numbers, so changing them there means working out the figures in the tests again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/World.h"

using namespace lakeside;

namespace {

using Mode = AnimatorController::ConditionMode;
using Type = AnimatorController::ParameterType;

// Records the animation events that reach its object, in order of arrival and with repeats, so the
// tests can check how often one fired as well as which.
struct EventLog : Component {
    std::vector<std::string> events;
    void OnAnimationEvent(const std::string& name) override { events.push_back(name); }
};

// A small rod-hand controller: idle, a cast released halfway, a looping reel, and a lift
// pose driven by Play.
AnimatorController HandController() {
    AnimatorController c;
    c.name = "Hand";
    c.AddParameter("Throw", Type::Trigger)
        .AddParameter("Walking", Type::Bool)
        .AddParameter("Tension", Type::Float)
        .AddParameter("ReelSpeed", Type::Float, 1)
        .AddParameter("Mode", Type::Int);
    auto& base = c.AddLayer();
    base.AddState("Idle", 2, true).AddTransition("Cast").When("Throw");
    // The chain above ends on the transition, so the state is fetched again to give it another way
    // out.
    base.states.back().AddTransition("Walk").When("Walking");
    // Strain begins above 0.5 and ends below 0.2. A tension between the two, such as 0.3, keeps
    // whichever state is current, so small changes do not make it flicker.
    base.states.back().AddTransition("Strain").When("Tension", Mode::Greater, 0.5f);
    base.AddState("Walk", 1, true).AddTransition("Idle").When("Walking", Mode::IfNot);
    base.AddState("Cast", 1).AddEvent("ThrowRod", 0.5f).AddTransition("Idle").ExitTime(1);
    base.AddState("Strain", 1, true).AddTransition("Idle").When("Tension", Mode::Less, 0.2f).Duration(0.5f);
    // A pass lasts 0.5 s with the click in its middle, so at normal speed clicks fall at 0.25,
    // 0.75, 1.25 s and so on.
    base.AddState("Reeling", 0.5f, true).AddEvent("Click", 0.5f).speedParameter = "ReelSpeed";
    base.AddState("Fishing_Up", 1).AddEvent("Early", 0.2f).AddEvent("Late", 0.35f);
    // The reference base is not used after this point, so it does not matter whether adding a
    // layer moves the first one.
    auto& left = c.AddLayer("Left");
    left.AddState("Closed", 1, true);
    left.AddState("Open", 1).AddTransition("Closed").ExitTime(1);
    // Applies from whatever state the layer is in, so it still matches while Open is already
    // playing; a test below checks that Open is not restarted by it.
    left.AddAnyStateTransition("Open").When("Mode", Mode::Equals, 2);
    return c;
}

// The members are initialised in the order they are declared, and each uses the one before: the
// world makes the object, and the object takes the components. Keep that order.
struct Rig {
    World world;
    GameObject* hand = world.CreateObject("hand");
    Animator* animator = hand->AddComponent<Animator>();
    EventLog* log = hand->AddComponent<EventLog>();

    // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
    // constructor.
    explicit Rig(const AnimatorController& c = HandController()) { EXPECT_TRUE(animator->SetController(c)); }
    std::string State(int layer = 0) const { return animator->GetCurrentAnimatorStateInfo(layer).name; }
    void Run(float seconds, float step) {
        // Advances in whole steps until the time is reached, so Run(0.5, 0.3) moves 0.6 s in all.
        // The small margin keeps rounding in t from adding one step too many.
        for (float t = 0; t < seconds - 1e-6f; t += step) animator->Advance(step);
    }
};

}  // namespace

TEST(Animator, TriggerMovesToTheNextStateOnceAndIsUsedUp) {
    Rig rig;
    EXPECT_EQ(rig.State(), "Idle");
    rig.animator->Advance(0.1f);
    EXPECT_EQ(rig.State(), "Idle");

    rig.animator->SetTrigger("Throw");
    EXPECT_TRUE(rig.animator->GetBool("Throw"));
    rig.animator->Advance(0.02f);
    EXPECT_EQ(rig.State(), "Cast");
    EXPECT_FALSE(rig.animator->GetBool("Throw"));  // consumed by the transition
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Cast"));

    // Cast leaves by its exit time and the trigger does not fire again.
    rig.Run(1.0f, 0.05f);
    // One step more than Cast's length of 1 s, so that its exit time is certainly behind.
    rig.animator->Advance(0.05f);
    EXPECT_EQ(rig.State(), "Idle");
    EXPECT_EQ(rig.log->events, (std::vector<std::string>{"ThrowRod"}));

    // A reset trigger starts nothing.
    rig.animator->SetTrigger("Throw");
    rig.animator->ResetTrigger("Throw");
    rig.animator->Advance(0.1f);
    EXPECT_EQ(rig.State(), "Idle");
}

TEST(Animator, EventFiresOncePerCrossingWhateverTheStepSize) {
    struct Case {
        const char* state;
        float step;
        float seconds;
        size_t expected;
    } cases[] = {
        {"Cast", 0.02f, 0.98f, 1},     // small steps across 0.5
        {"Cast", 0.7f, 0.7f, 1},       // one step jumping past it
        {"Cast", 0.3f, 0.3f, 0},       // not reached yet
        {"Reeling", 0.05f, 1.6f, 3},   // looping 0.5 s state: once per pass
        {"Reeling", 1.6f, 1.6f, 3},    // one long frame over three passes
    };
    for (const Case& c : cases) {
        // A new rig for each case, so the log starts empty and the state's clock starts at 0.
        Rig rig;
        rig.animator->Play(c.state, 0, 0);
        rig.Run(c.seconds, c.step);
        EXPECT_EQ(rig.log->events.size(), c.expected) << c.state << " step " << c.step;
    }

    // The speed parameter and the animator speed both scale the state's clock.
    Rig rig;
    rig.animator->Play("Reeling");
    rig.animator->SetFloat("ReelSpeed", 2);
    rig.animator->speed = 2;
    rig.animator->Advance(0.5f);  // 4 passes
    EXPECT_EQ(rig.log->events.size(), 4u);
    // The whole part of the normalised time counts finished passes: 0.5 s at 2 * 2 speed is 2 s of
    // clock, and 2 / 0.5 = 4.
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 4, 1e-5f);
}

TEST(Animator, EventsReachEveryEnabledComponentOfTheObject) {
    Rig rig;
    auto* second = rig.hand->AddComponent<EventLog>();
    auto* off = rig.hand->AddComponent<EventLog>();
    off->SetEnabled(false);
    GameObject* child = rig.world.CreateObject("child", &rig.hand->transform);
    auto* elsewhere = child->AddComponent<EventLog>();
    rig.animator->Play("Cast", 0, 0.4f);
    // Goes from 0.4 to 0.6 and so crosses ThrowRod at 0.5. The two enabled logs on the object hear
    // it; the disabled one and the one on the child do not.
    rig.animator->Advance(0.2f);
    EXPECT_EQ(rig.log->events.size(), 1u);
    EXPECT_EQ(second->events.size(), 1u);
    EXPECT_TRUE(off->events.empty());
    EXPECT_TRUE(elsewhere->events.empty());
}

TEST(Animator, PlayJumpsToANormalisedTime) {
    Rig rig;
    rig.animator->Play("Fishing_Up", 0, 0.3f);
    // Read without an Advance in between, as Play takes effect at once.
    auto info = rig.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Fishing_Up"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.3f);
    EXPECT_FLOAT_EQ(info.length, 1);
    rig.animator->Advance(0.1f);
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5f);
    EXPECT_EQ(rig.log->events, (std::vector<std::string>{"Late"}));  // 0.2 lay before the jump

    // A state that does not loop keeps counting past 1.
    rig.animator->Advance(2);
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.4f, 1e-5f);
    EXPECT_EQ(rig.log->events.size(), 1u);

    // Unknown states and layers change nothing.
    rig.animator->Play("Nope");
    // Idle exists, but in layer 0; layer 1 knows only Closed and Open.
    rig.animator->Play("Idle", 1);
    EXPECT_EQ(rig.State(), "Fishing_Up");
    // A layer that does not exist gives an empty description instead of an error.
    EXPECT_EQ(rig.animator->GetCurrentAnimatorStateInfo(7).name, "");
}

TEST(Animator, BooleanAndFloatConditionsLeadThereAndBack) {
    Rig rig;
    rig.animator->SetBool("Walking", true);
    rig.animator->Advance(0.02f);
    EXPECT_EQ(rig.State(), "Walk");
    rig.animator->Advance(0.5f);
    EXPECT_EQ(rig.State(), "Walk");  // a held bool does not restart anything
    rig.animator->SetBool("Walking", false);
    rig.animator->Advance(0.02f);
    EXPECT_EQ(rig.State(), "Idle");

    rig.animator->SetFloat("Tension", 0.6f);
    rig.animator->Advance(0.02f);
    EXPECT_EQ(rig.State(), "Strain");
    rig.animator->SetFloat("Tension", 0.1f);
    // This step only begins the transition. Strain stays the current state, and Idle is reported
    // as the next one.
    rig.animator->Advance(0.02f);
    // A transition with a duration overlaps the two states before it lands.
    EXPECT_TRUE(rig.animator->IsInTransition(0));
    EXPECT_EQ(rig.State(), "Strain");
    EXPECT_EQ(rig.animator->GetNextAnimatorStateInfo(0).name, "Idle");
    rig.animator->Advance(0.5f);
    EXPECT_FALSE(rig.animator->IsInTransition(0));
    EXPECT_EQ(rig.State(), "Idle");
    // Idle's clock runs during the overlap: 0.5 s of its 2 s length is 0.25. The 0.02 s step that
    // began the transition is not counted.
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);
}

TEST(Animator, LayersRunTheirOwnStatesFromSharedParameters) {
    Rig rig;
    EXPECT_EQ(rig.animator->layerCount(), 2);
    EXPECT_EQ(rig.animator->GetLayerIndex("Left"), 1);
    rig.animator->SetInteger("Mode", 2);
    rig.animator->Advance(0.1f);
    EXPECT_EQ(rig.State(1), "Open");
    EXPECT_EQ(rig.State(0), "Idle");
    rig.animator->Advance(0.5f);
    EXPECT_EQ(rig.State(1), "Open");  // the any-state rule does not keep restarting it
    // The step of 0.1 s that entered Open is not counted; only the 0.5 s after it are, over a
    // length of 1.
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f, 1e-5f);
    // Mode is cleared first, because with 2 still set the any-state rule would match again as soon
    // as the layer was back in Closed. The 0.6 s then take Open from 0.5 past its exit time of 1.
    rig.animator->SetInteger("Mode", 0);
    rig.animator->Advance(0.6f);
    EXPECT_EQ(rig.State(1), "Closed");
}

TEST(Animator, ReenablingTheObjectStartsAgainUnlessAskedToKeepState) {
    for (bool keep : {false, true}) {
        Rig rig;
        rig.animator->keepAnimatorStateOnDisable = keep;
        rig.animator->SetBool("Walking", true);
        rig.animator->Advance(0.02f);
        rig.hand->SetActive(false);
        rig.hand->SetActive(true);
        EXPECT_EQ(rig.State(), keep ? "Walk" : "Idle") << keep;
        // The parameters follow the same rule as the state: kept together or reset together.
        // Otherwise a held Walking would lead straight back to Walk on the next step.
        EXPECT_EQ(rig.animator->GetBool("Walking"), keep) << keep;
    }
}

TEST(Animator, UpdateAdvancesByTheFrameTime) {
    Rig rig;
    rig.animator->Play("Cast");
    rig.world.Step(0.25f);
    // Lands exactly on 0.5, where ThrowRod sits, and still the event comes once: neither missed
    // here nor repeated by the third step.
    rig.world.Step(0.25f);
    rig.world.Step(0.25f);
    EXPECT_EQ(rig.log->events, (std::vector<std::string>{"ThrowRod"}));
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5f);

    // Paused game: only an animator on unscaled time moves.
    rig.world.clock.timeScale = 0;
    rig.world.Step(0.1f);
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5f);
    rig.animator->useUnscaledTime = true;
    // Moves on by the full 0.1 s although the time scale is still 0, from 0.75 to 0.85.
    rig.world.Step(0.1f);
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.85f, 1e-5f);
}

TEST(AnimatorController, JsonRoundTripBehavesTheSame) {
    std::string text = HandController().ToJson();
    AnimatorController loaded;
    std::string error;
    ASSERT_TRUE(AnimatorController::FromJson(text, loaded, &error)) << error;
    // Writing the loaded controller again has to give the same text, so nothing was lost or
    // reordered on the way.
    EXPECT_EQ(loaded.ToJson(), text);

    Rig rig(loaded);
    rig.animator->SetTrigger("Throw");
    // The first step of 0.1 s takes the trigger into Cast, and the other nine bring it to 0.9:
    // past the event at 0.5 but short of the exit.
    rig.Run(1.0f, 0.1f);
    EXPECT_EQ(rig.log->events, (std::vector<std::string>{"ThrowRod"}));

    // Hand-written content reads too, with defaults for what it leaves out.
    const char* authored = R"({"name":"Panel","parameters":[{"name":"Open","type":"Bool"}],
        "layers":[{"name":"Base","defaultState":"Closed","states":[
          {"name":"Opened","length":0.3,"events":[{"name":"Shown","normalizedTime":1}]},
          {"name":"Closed","length":0.3,"transitions":[{"to":"Opened","conditions":[{"parameter":"Open"}]}]}]}]})";
    ASSERT_TRUE(AnimatorController::FromJson(authored, loaded, &error)) << error;
    Rig panel(loaded);
    // Closed is listed second, so starting there shows that defaultState is followed and not the
    // order of the states.
    EXPECT_EQ(panel.State(), "Closed");
    panel.animator->SetBool("Open", true);
    // One step opens the panel, and nine more give 0.45 s, beyond the 0.3 s length. The event at
    // normalised time 1, the very end of the state, therefore fires.
    panel.Run(0.5f, 0.05f);
    EXPECT_EQ(panel.State(), "Opened");
    EXPECT_EQ(panel.log->events, (std::vector<std::string>{"Shown"}));
}

TEST(AnimatorController, BadControllersAreRefusedWithAReason) {
    struct Case {
        const char* what;
        const char* json;
        const char* reason;
    } cases[] = {
        {"not JSON", "{\"layers\": [", ""},
        {"wrong shape", R"({"layers":"Base"})", "layers"},
        {"unknown target", R"({"layers":[{"states":[{"name":"A","transitions":[{"to":"B","hasExitTime":true}]}]}]})",
         "leads to no state"},
        {"unknown parameter",
         R"({"layers":[{"states":[{"name":"A","transitions":[{"to":"A","conditions":[{"parameter":"X"}]}]}]}]})",
         "unknown parameter 'X'"},
        {"mode that does not fit", R"({"parameters":[{"name":"X","type":"Float"}],
            "layers":[{"states":[{"name":"A","transitions":[{"to":"A","conditions":[{"parameter":"X","mode":"If"}]}]}]}]})",
         "does not suit"},
        {"bad type", R"({"parameters":[{"name":"X","type":"Colour"}],"layers":[{"states":[{"name":"A"}]}]})",
         "unknown type"},
        {"zero length", R"({"layers":[{"states":[{"name":"A","length":0}]}]})", "positive length"},
        {"event outside the state", R"({"layers":[{"states":[{"name":"A","events":[{"name":"E","normalizedTime":1.5}]}]}]})",
         "within 0..1"},
        {"no layers", R"({"name":"empty"})", "no layers"},
    };
    for (const Case& c : cases) {
        AnimatorController out;
        // A name set beforehand shows whether a refused text leaves the output as it was, so
        // callers keep their old controller after a failed load.
        out.name = "untouched";
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(c.json, out, &error)) << c.what;
        // Only a part of the message is compared, so its wording can grow as long as the reason
        // stays in it. The message is printed if the check fails.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(out.name, "untouched") << c.what;
    }

    // An animator given a bad controller has none and ignores calls.
    World world;
    auto* animator = world.CreateObject("a")->AddComponent<Animator>();
    AnimatorController bad;
    // A layer without any state is enough to have the controller refused.
    bad.AddLayer();
    EXPECT_FALSE(animator->SetController(bad));
    EXPECT_EQ(animator->controller(), nullptr);
    animator->SetTrigger("Throw");
    animator->Advance(1);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "");
}

TEST(AnimatorController, CatalogueFindsRegisteredControllers) {
    auto c = std::make_shared<AnimatorController>(HandController());
    // Registered under the controller's own name, which HandController sets to Hand. Find returns
    // the same shared object and not a copy, so the pointers compare equal.
    AnimatorController::Register(c);
    EXPECT_EQ(AnimatorController::Find("Hand"), c);
    EXPECT_EQ(AnimatorController::Find("Nobody"), nullptr);
}
