/*
 * Holds the one shared set of links, built on first use.
 */
#include "platform/services/ProjectLinks.h"

namespace lakeside {

ProjectLinks& ProjectLinks::Current() {
    static ProjectLinks links;
    return links;
}

}  // namespace lakeside
