/*
 * Builds the codec's error messages and narrows integers; Read recognises the "at " prefix and
 * does not add a second path.
 */
#include "platform/json/JsonCodec.h"

#include <climits>

namespace lakeside::json::detail {

void Fail(const std::string& path, const std::string& what) {
    throw JsonError("at " + (path.empty() ? std::string("top level") : path) + ": " + what);
}

int32_t ToInt32(int64_t v, const std::string& path) {
    if (v < INT32_MIN || v > INT32_MAX) Fail(path, "integer out of the 32-bit range");
    return static_cast<int32_t>(v);
}

}  // namespace lakeside::json::detail
