#include "fishing/PlayerView.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace lakeside {

void PlayerView::Setup(int fish, float fishWeight, Camera* head) {
    fishId = fish;
    weight = fishWeight;
    headCamera = head;
    if (!viewCamera) viewCamera = gameObject->GetComponentInChildren<Camera>(true);
    // One camera at a time: the view takes over from the head.
    if (headCamera) headCamera->SetEnabled(false);
    if (viewCamera) viewCamera->SetEnabled(true);
}

void PlayerView::OnDestroy() {
    if (headCamera && !headCamera->IsDestroyed()) headCamera->SetEnabled(true);
}

}  // namespace lakeside
