/*
 * Holds the one process-wide settings object, built on first use.
 */
#include "platform/services/DisplaySettings.h"

namespace lakeside {

DisplaySettings& DisplaySettings::Current() {
    static DisplaySettings settings;
    return settings;
}

}  // namespace lakeside
