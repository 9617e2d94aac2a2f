#pragma once
#include <optional>

namespace lakeside {

// The rig as the fight reads it: the strengths of the active gear and the drag setting.
struct FightRig {
    float lineStrength = 1, rodStrength = 1, reelStrength = 1;
    float drag = 1;  // the reel's brake: 1 locked, 0 free
};

// A fish on the hook: it resists with weight x power.
struct FightFish {
    float weight = 0;
    float power = 1;
};

// The fight's loads as the reel panel shows them, kept by the rod from step to step.
struct FightLoads {
    float lineTension = 0;  // half the line tension: the bar is full, and the line suffers, at 1
    float rodLoad = 0;      // rod load x drag, 0..1
    float reelLoad = 0;     // reel load x drag, 0..1
    float rodBend = 0;      // the bend the fish puts in the rod
};

// How fast the fish and the line move in one step of the tug-of-war, in m/s.
struct FightPull {
    float towardLine = 0;  // the fish's control point toward the line end
    float lineOut = 0;     // the line end toward the fish: the drag giving line
};

// The loads after one reeling step at line tension `tension`. Without a fish only the line
// tension follows; the rod and reel loads and the bend stay as the last fish left them.
FightLoads NextFightLoads(const FightLoads& before, const FightRig& rig, const std::optional<FightFish>& fish,
                          float tension);

// The tug-of-war at line tension `tension`.
FightPull PullOf(const FightRig& rig, const FightFish& fish, float tension);

}  // namespace lakeside
