#include "fishing/Reel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/LineRenderer.h"

namespace lakeside {

void Reel::Awake() {
    if (!lineRenderer) lineRenderer = GetComponent<LineRenderer>();
}

void Reel::Update() {
    if (isReeling && handle) handle->Rotate({0, 0, handleSpeed * Time::deltaTime()});
}

}  // namespace lakeside
