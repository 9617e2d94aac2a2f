#pragma once
#include "platform/engine/Component.h"

namespace lakeside {

class AudioSource;
class LineRenderer;

// The reel model on the rod: the spool the line leaves from and the crank the left hand turns.
class Reel : public Component {
public:
    bool isReeling = false;
    bool showHand = false;
    Transform* lineStartPoint = nullptr;  // where the line leaves the spool
    LineRenderer* lineRenderer = nullptr; // line wound on the spool
    Transform* handle = nullptr;          // turns while reeling
    float handleSpeed = 720;              // degrees per second while reeling, at full speed
    AudioSource* audioSource = nullptr;   // the spool's clicking while reeling

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
};

}  // namespace lakeside
