/*
 * Fits a splash to the water and the camera once, in Start. The height is settled first, since yaw
 * and distance are both measured from the final position.
 */
#include "fishing/PluskWater.h"

#include <cmath>

#include "fishing/BoatRules.h"
#include "fishing/Rod.h"
#include "fishing/ScriptsHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"

namespace lakeside {

void PluskWater::Start() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    Vector3 p = transform->position();
    if (hub && hub->water) p.y = Rod::WaterLevel();
    transform->SetPosition(p);
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 eye = cam->transform->position();
    Vector3 to = eye - p;
    to.y = 0;
    // A camera straight overhead gives no direction, so the rotation is left alone.
    if (glm::length(to) > 1e-4f) {
        float yaw = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
        transform->SetRotation(Quaternion(glm::radians(Vector3(0, yaw, 0))));
    }
    float d = glm::distance(p, eye);
    Log::Debug("plusk distance: {}", d);
    float s = BoatRules::SplashScale(d, transform->localScale.x);
    // From 10 units away the splash keeps its own size.
    if (d < 10) transform->localScale = Vector3(s);
}

}  // namespace lakeside
