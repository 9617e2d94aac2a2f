/*
 * Turns a flick or the button into a start speed for the wheel. The drag handlers only record
 * positions; FixedUpdate compares them and hands a fitting speed to StartSpin.
 */
#include "progression/SpinnerDrag.h"

#include "platform/engine/Random.h"
#include "platform/ui/PointerEventData.h"
#include "progression/Spinner.h"

namespace lakeside {

void SpinnerDrag::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void SpinnerDrag::OnBeginDrag(const PointerEventData& e) {
    isOnDrag = true;
    startDragPosition = lastDragPosition = dragPosition = e.position;
}

void SpinnerDrag::OnDrag(const PointerEventData& e) { dragPosition = e.position; }

void SpinnerDrag::OnEndDrag(const PointerEventData& e) {
    isOnDrag = false;
    endDragPosition = e.position;
}

void SpinnerDrag::FixedUpdate() {
    if (!isOnDrag || !spinner || spinner->isStartSpinn) return;
    if (dragPosition == lastDragPosition) return;
    // Moving from x 500 to 400 in one step gives 100, a speed of 2500. A move that starts nothing
    // still becomes the new base, so slow steps do not add up.
    float dx = lastDragPosition.x - dragPosition.x;  // leftward
    lastDragPosition = dragPosition;
    if (auto speed = SpinnerRules::FlickSpeed(dx)) {
        isOnDrag = false;
        spinner->StartSpin(*speed);
    }
}

void SpinnerDrag::SpinnByButton() {
    if (spinner) spinner->StartSpin(static_cast<float>(Random::Range(SpinnerRules::kButtonMin, SpinnerRules::kButtonMax)));
}

}  // namespace lakeside
