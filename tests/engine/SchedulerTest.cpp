/*
 * Checks delayed calls, repeating calls and coroutines that belong to a component and advance only
 * as the world is stepped. The tests register work on a bare component, move the clock by whole
 * frames and read counters captured by reference. They also check that the work ends with its
 * owner.
 */
#include <gtest/gtest.h>

#include "platform/engine/Routine.h"
#include "platform/engine/World.h"

using namespace lakeside;

namespace {
struct Owner : Component {};

// The small margin keeps rounding in t from adding a frame: 0.04 s gives two steps of 0.02. A
// length that is no multiple of dt runs over, so 0.05 s gives three.
void RunFor(World& w, float seconds, float dt = 0.02f) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) w.Step(dt);
}
}  // namespace

TEST(Scheduler, InvokeAndRepeatingAndCancel) {
    World w;
    auto* o = w.CreateObject("o")->AddComponent<Owner>();
    int once = 0, ticks = 0;
    o->Invoke(0.5f, [&] { ++once; });
    o->InvokeRepeating(1.f, 1.f, [&] { ++ticks; });
    RunFor(w, 0.48f);
    EXPECT_EQ(once, 0);
    RunFor(w, 0.04f);
    EXPECT_EQ(once, 1);
    // Brings the clock to about 5.02 s, one frame past the fifth tick.
    RunFor(w, 4.5f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(ticks, 5);  // at 1, 2, 3, 4, 5 s
    o->CancelInvoke();
    EXPECT_FALSE(o->IsInvoking());
    RunFor(w, 2.f);
    EXPECT_EQ(ticks, 5);
}

TEST(Scheduler, TimersDieWithTheirOwner) {
    World w;
    auto* g = w.CreateObject("o");
    auto* o = g->AddComponent<Owner>();
    int fired = 0;
    o->Invoke(0.1f, [&] { ++fired; });
    w.Destroy(g);
    RunFor(w, 0.5f);
    EXPECT_EQ(fired, 0);
}

TEST(Scheduler, DueCallsRunInTheOrderTheyFallDue) {
    World w;
    auto* o = w.CreateObject("o")->AddComponent<Owner>();
    std::string order;
    o->Invoke(0.3f, [&] { order += "c"; });
    o->Invoke(0.1f, [&] { order += "a"; });
    o->Invoke(0.2f, [&] { order += "b"; });
    w.Step(0.33f);  // all three fall due in one long frame
    EXPECT_EQ(order, "abc");
}

namespace {
// The coroutine keeps references, not copies, so stage and flag must outlive it.
Routine Steps(int& stage, bool& flag) {
    stage = 1;
    co_await NextFrame{};
    stage = 2;
    co_await WaitForSeconds{1.f};
    stage = 3;
    co_await WaitUntil{[&] { return flag; }};
    stage = 4;
}
}  // namespace

TEST(Scheduler, RoutinesWaitAcrossFrames) {
    World w;
    auto* o = w.CreateObject("o")->AddComponent<Owner>();
    int stage = 0;
    bool flag = false;
    o->StartRoutine(Steps(stage, flag));
    EXPECT_EQ(stage, 1);  // runs at once up to its first wait
    w.Step(0.02f);
    EXPECT_EQ(stage, 2);
    RunFor(w, 0.9f);
    EXPECT_EQ(stage, 2);
    RunFor(w, 0.2f);
    EXPECT_EQ(stage, 3);
    w.Step(0.02f);
    EXPECT_EQ(stage, 3);
    flag = true;
    w.Step(0.02f);
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(w.scheduler.runningRoutines(), 0u);
}

TEST(Scheduler, RoutinesStopWhenTheirObjectIsDeactivated) {
    World w;
    auto* g = w.CreateObject("o");
    auto* o = g->AddComponent<Owner>();
    int stage = 0;
    // The flag is already true, so only the deactivation can hold the routine at stage 1.
    bool flag = true;
    o->StartRoutine(Steps(stage, flag));
    g->SetActive(false);
    RunFor(w, 2.f);
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(w.scheduler.runningRoutines(), 0u);
}
