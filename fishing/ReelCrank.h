#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class CanvasGroup;
class EventTrigger;
class Image;
class RectTransform;

// The crank wheel of the ROLL reel controls: turned by dragging around its centre; its
// turning speed, sampled every 0.2 s, is the reeling speed.
class SteeringWheel : public Component {
public:
    Image* steeringWheel = nullptr;
    float maxAngle = 500;
    float wheelFreeSpeed = 10;
    float centerDeadZoneRadius = 5;
    float defaultAlpha = 0.5f;
    float activeAlpha = 1;
    bool Interactable = true;
    float reelRoolVelocity = 0;  // degrees per 0.2 s
    RectTransform* wheelRect = nullptr;
    CanvasGroup* canvasGroup = nullptr;
    float wheelAngle = 0, wheelTempAngle = 0, wheelNewAngle = 0;
    bool isHold = false;
    Vector2 wheelCenter{0, 0};
    Vector2 touchPos{0, 0};
    EventTrigger* eventTrigger = nullptr;
    float temp_angle = 0;

    void Start() override;
    void Update() override;

    void PressDown(Vector2 pointer);
    void Dragged(Vector2 pointer) { touchPos = pointer; }
    void DragEnded() { isHold = false; }
    // One sample of the turning speed (every 0.2 s).
    void SampleVelocity();
    // One frame of turning.
    void Turn();

    int GetAngle() const;
    bool isPressed() const { return isHold; }
    float GetInput() const;

    // Unsigned angle in degrees between screen up and the touch as seen from the centre.
    float AngleOf(Vector2 touch) const;
};

}  // namespace lakeside
