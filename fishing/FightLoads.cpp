/*
 * Works out the loads on the gear and the speeds of the tug-of-war from plain values, with no
 * state of its own.
 */
#include "fishing/FightLoads.h"

#include "platform/engine/Math.h"

namespace lakeside {

FightLoads NextFightLoads(const FightLoads& before, const FightRig& rig, const std::optional<FightFish>& fish,
                          float tension) {
    FightLoads next = before;
    float T = tension;
    next.lineTension = T * 0.5f;
    if (!fish) return next;
    float L = Mathf::Clamp01(T * rig.lineStrength / rig.rodStrength * 0.5f);
    next.rodLoad = L * rig.drag;
    // Drag counts twice here: a tension-to-reel ratio of 1 at drag 0.5 gives 0.5, then a shown
    // load of 0.25.
    float reelLoad = Mathf::Clamp01(T * rig.lineStrength / rig.reelStrength * rig.drag);
    next.reelLoad = reelLoad * rig.drag;
    next.rodBend = 2.f * T + 5.f * L;
    return next;
}

FightPull PullOf(const FightRig& rig, const FightFish& fish, float tension) {
    // With tension 1, line strength 5 and a fish of weight 3 and power 1, P is 2 and the pull 6
    // m/s.
    float P = tension * rig.lineStrength - fish.weight * fish.power;
    FightPull pull;
    // 0 to 8 m/s: the more the line outpulls the fish, the faster it comes.
    pull.towardLine = (Mathf::Clamp(P, -1.f, 3.f) + 1.f) * 2.f;
    pull.lineOut = (1.f - rig.drag) * 3.f;
    return pull;
}

}  // namespace lakeside
