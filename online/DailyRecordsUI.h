#pragma once

#include "core/OnlineScreens.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Text;

// The Records panel: one row per species with today's record holder, weight, bait and lake,
// and the time left until the round resets; a new round is fetched once when it ends.
class DailyRecordsUI : public Component, public DailyRecordsScreen {
public:
    Ref<GameObject> listRecordsContent;
    Text* timeText = nullptr;
    Color ownRecordColor{0.96f, 0.66f, 0.2f, 1};
    bool isLoadedRecords = false;
    bool isRecordsShow = false;
    bool isWaitingForNewRound = false;
    int timeLeft = 0;

    void OnEnable() override;
    void FixedUpdate() override;
    void RecordsLoaded() override { isLoadedRecords = true; }

    void putRecordsList();
    // Fills the row of that species from the profile's records; false when it has none.
    bool checkRecord(int fishId, GameObject* row);

    static GameObject* Build(World& world, Transform* parent);
};

}  // namespace lakeside
