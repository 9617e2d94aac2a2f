/*
 * Sets a shared alive flag on construction and clears it on destruction.
 */
#include "platform/engine/Object.h"

namespace lakeside {

Object::Object() : alive_(std::make_shared<bool>(true)) {}
Object::~Object() { *alive_ = false; }

}  // namespace lakeside
