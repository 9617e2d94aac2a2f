#pragma once
#include "platform/physics/Joint.h"

namespace lakeside {

// Holds the two bodies in the relative pose they had when connected.
class FixedJoint : public Joint {};

}  // namespace lakeside
