/*
 * Logs a callback that threw, naming its game object, or "?" when there is no component or object.
 */
#include "platform/engine/Guarded.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace lakeside {

void LogFailedCallback(const char* what, const Component* c, const std::exception& e) {
    Log::Error("{} of '{}' failed: {}", what, c && c->gameObject ? c->gameObject->name : std::string("?"), e.what());
}

}  // namespace lakeside
