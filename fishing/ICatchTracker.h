#pragma once
// The interface moved to core/ so trackers in other subsystems can implement it.
#include "core/ICatchTracker.h"
