#pragma once

namespace lakeside {

class World;

// Names of the templates the location scenes look for.
struct FishingTemplates {
    static constexpr const char* kMainPlayer = "MainPlayer";
    static constexpr const char* kCastPanel = "CastPanel";
    static constexpr const char* kReelRollPanel = "ReelRollPanel";
    static constexpr const char* kTakePanelContainer = "TakePanelContainer";
    static constexpr const char* kInventoryButton = "InventoryButton";
    static constexpr const char* kPlayerView = "PlayerView";
    static constexpr const char* kFishingFloat = "FishingFloat";
    static constexpr const char* kFishingBait = "FishingBait";
    static constexpr const char* kFishingRope = "FishingRope";
    static constexpr const char* kRopeLink = "RopeLink";
    static constexpr const char* kStandRod = "Rod";  // a rod lying on a stand, to be picked up
    static constexpr const char* kRightHandController = "RightHand";
    static constexpr const char* kLeftHandController = "LeftHand";
};

// Registers the angler, the fishing panels, the rig pieces, the hand animations and the gear
// models. Idempotent; call once at start-up.
void RegisterFishingTemplates();

}  // namespace lakeside
