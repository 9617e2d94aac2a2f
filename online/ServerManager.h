#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace lakeside {

// The connection to the game server. Game rules reach it through Instance() and do
// nothing when there is none.
class ServerManager : public Component {
public:
    static ServerManager* Instance() { return instance; }

    bool isLogged = false;
    bool isBaned = false;

    void SendRankingPoint(int points, bool isTournament);
    void sendFishForDailyRecord(int fishId, float fishWeight, int baitId, int mapId);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline ServerManager* instance = nullptr;
};

}  // namespace lakeside
