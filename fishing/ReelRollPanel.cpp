#include "fishing/ReelRollPanel.h"

#include <cstdio>
#include "core/ScriptsHandler.h"
#include "fishing/MainPlayer.h"
#include "platform/ui/Text.h"

namespace lakeside {

void ReelRollPanel::ShowHidePointer(const Vector3& rigPosition) {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub || !hub->mainPlayer) return;
    Vector3 a = hub->mainPlayer->transform->position();
    distance = glm::distance(Vector2(a.x, a.z), Vector2(rigPosition.x, rigPosition.z));
    if (distanceText) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(distance));
        distanceText->text = buf;
    }
}

void ReelRollPanel::ChangeReelType(int) {}

}  // namespace lakeside
