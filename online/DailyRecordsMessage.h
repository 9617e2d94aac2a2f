#pragma once

#include "platform/engine/Component.h"

namespace lakeside {

class Text;

// The reward for daily records won: 200 silver and 10 points per record, collected once.
class DailyRecordsMessage : public Component {
public:
    static constexpr const char* kTemplate = "DailyRecordsPanel";
    // Records already paid on this installation, so a clear the server never heard of
    // cannot pay them twice.
    static constexpr const char* kPaidKey = "DailyRecordsPaid";

    Text* pointsValue = nullptr;
    Text* coinsValue = nullptr;
    Text* numberOfRecords = nullptr;
    int coinsPrize = 0, pointsPrize = 0;
    bool collected = false;

    void Start() override;
    void CloseAndAddrewards();
    void DestroyPanel();

    // Removes the messages paid before; true when any is left to pay.
    static bool DropPaidMessages();

    static GameObject* Build(World& world, Transform* parent);
};

}  // namespace lakeside
