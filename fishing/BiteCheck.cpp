/*
 * Runs the bite rules as a chain of early returns over plain values, so the same input gives the
 * same verdict. When the depth or the roll is needed but empty, the chain stops there; the caller
 * fills it in and the next call starts again from the top.
 */
#include "fishing/BiteCheck.h"

namespace lakeside {

BiteVerdict JudgeBite(const BiteCheck& c) {
    float w = c.weight;
    if (c.method == BiteCheck::Method::Float && (!c.hookFitted || w < c.hookMinWeight || w > c.hookMaxWeight))
        return BiteVerdict::HookNotAccepted;
    // Line strength 3 with rod and reel at 10 each gives a limit of 3 + 5 + 1 + 1 = 10 kg.
    if (w > c.lineStrength + 5.f + 0.1f * c.rodStrength + 0.1f * c.reelStrength)
        return BiteVerdict::EquipmentNotAccepted;
    if (!c.depth) return BiteVerdict::NeedsDepth;
    float depth = *c.depth;
    if (w > 1 && depth < 0.4f) return BiteVerdict::TooShallowFor1Kg;
    if (w > 2 && depth < 0.7f) return BiteVerdict::TooShallowFor2Kg;
    if (w > 4 && depth < 1.5f) return BiteVerdict::TooShallowFor4Kg;
    if (!c.baitAttracts) return BiteVerdict::BaitNotAccepted;
    if (c.method == BiteCheck::Method::Float) {
        if (c.reeling) return BiteVerdict::Reeling;
        if (c.distanceToCamera < 4.f) return BiteVerdict::FloatTooClose;
    } else if (c.method == BiteCheck::Method::Spinning) {
        if (c.lureDepthIndicator == 1.f || c.lureDepthIndicator == 0.5f) return BiteVerdict::LureResting;
        if (c.distanceToCamera < 7.f) return BiteVerdict::LureTooClose;
    }
    if (!c.roll) return BiteVerdict::NeedsRoll;
    // An efficacy of 30 takes on rolls 0 to 29; 0 never takes.
    return *c.roll < c.efficacy ? BiteVerdict::Take : BiteVerdict::NoTake;
}

}  // namespace lakeside
