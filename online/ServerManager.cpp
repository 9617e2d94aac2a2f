#include "online/ServerManager.h"

#include "platform/engine/World.h"

namespace lakeside {

void ServerManager::Awake() {
    if (instance && instance != this) {
        world().Destroy(gameObject);
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject);
}

void ServerManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ServerManager::SendRankingPoint(int, bool) {}
void ServerManager::sendFishForDailyRecord(int, float, int, int) {}

}  // namespace lakeside
