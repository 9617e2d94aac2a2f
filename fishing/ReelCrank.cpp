/*
 * Turns touches on a wheel image into an angle and a turning speed. Start hooks up pointer events
 * that only record the hold and the latest position; Turn converts that position into a change of
 * wheelAngle once a frame, and SampleVelocity compares angles on its own slower timer. Without a
 * hold the angle no longer follows the touch and the speed is set back to 0.
 */
#include "fishing/ReelCrank.h"

#include <cmath>
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace lakeside {

void SteeringWheel::Start() {
    if (steeringWheel) {
        wheelRect = steeringWheel->gameObject->GetComponent<RectTransform>();
        canvasGroup = steeringWheel->gameObject->GetComponent<CanvasGroup>();
        if (!canvasGroup) canvasGroup = steeringWheel->gameObject->AddComponent<CanvasGroup>();
        eventTrigger = steeringWheel->gameObject->GetComponent<EventTrigger>();
        if (!eventTrigger) eventTrigger = steeringWheel->gameObject->AddComponent<EventTrigger>();
    }
    if (wheelRect) {
        auto c = wheelRect->GetScreenCorners();
        wheelCenter = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    }
    if (canvasGroup) canvasGroup->alpha = defaultAlpha;
    if (eventTrigger) {
        Ref<SteeringWheel> self(this);
        eventTrigger->pointerDown.AddListener([self](const PointerEventData& e) {
            if (self) self->PressDown(e.position);
        });
        eventTrigger->drag.AddListener([self](const PointerEventData& e) {
            if (self) self->Dragged(e.position);
        });
        eventTrigger->endDrag.AddListener([self](const PointerEventData&) {
            if (self) self->DragEnded();
        });
        eventTrigger->pointerUp.AddListener([self](const PointerEventData&) {
            if (self) self->DragEnded();
        });
    }
    InvokeRepeating(1.f, 0.2f, [this] { SampleVelocity(); });
}

float SteeringWheel::AngleOf(Vector2 touch) const {
    Vector2 v = touch - wheelCenter;
    float len = glm::length(v);
    // A touch right on the centre has no direction, and dividing by its length would fail.
    if (len < 1e-15f) return 0;
    float c = Mathf::Clamp(glm::dot(Vector2(0, 1), v) / len, -1.f, 1.f);
    return std::acos(c) * Mathf::Rad2Deg;
}

void SteeringWheel::PressDown(Vector2 pointer) {
    // Measured again on each press: the layout may have moved the wheel since creation.
    if (wheelRect) {
        auto c = wheelRect->GetScreenCorners();
        wheelCenter = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    }
    isHold = true;
    touchPos = pointer;
    // Turning is counted from the press point, so the wheel does not jump to wherever it is
    // grabbed.
    wheelTempAngle = AngleOf(touchPos);
}

void SteeringWheel::Turn() {
    bool turnImage = true;
    if (isHold && Interactable) {
        if (canvasGroup) canvasGroup->alpha = activeAlpha;
        wheelNewAngle = AngleOf(touchPos);
        if (glm::distance(touchPos, wheelCenter) > centerDeadZoneRadius) {
            // AngleOf has no sign, so the side of the wheel supplies it: clockwise from 80 to 90
            // on the right adds 10, and clockwise from 100 to 90 on the left subtracts -10, which
            // adds 10 as well.
            if (touchPos.x > wheelCenter.x) wheelAngle += wheelNewAngle - wheelTempAngle;
            else wheelAngle -= wheelNewAngle - wheelTempAngle;
        }
        if (wheelAngle > maxAngle || wheelAngle < -maxAngle) wheelAngle = 0;
        wheelTempAngle = wheelNewAngle;
    } else {
        reelRoolVelocity = 0;
        if (canvasGroup) canvasGroup->alpha = defaultAlpha;
        float size = std::fabs(wheelAngle);
        // A released wheel less than wheelFreeSpeed degrees from rest returns to 0; the image
        // skips this frame and follows on the next, when size is 0.
        if (size > 1e-6f && size < wheelFreeSpeed) {
            wheelAngle = 0;
            turnImage = false;
        }
    }
    if (turnImage && steeringWheel) steeringWheel->transform->SetLocalEulerAngles({0, 0, -wheelAngle});
}

void SteeringWheel::Update() { Turn(); }

void SteeringWheel::SampleVelocity() {
    // Compared in whole degrees and without direction: from 12 to 47.8 gives 35.
    float a = std::floor(wheelAngle);
    reelRoolVelocity = std::fabs(a - temp_angle);
    temp_angle = a;
}

int SteeringWheel::GetAngle() const { return static_cast<int>(std::floor(wheelAngle)); }

float SteeringWheel::GetInput() const { return std::round(wheelAngle / maxAngle * 100.f) / 100.f; }

}  // namespace lakeside
