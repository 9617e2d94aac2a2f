/*
 * Lights a leading run of segment images according to value and dims the others to a tenth of full
 * opacity, skipping unset images.
 */
#include "equipment/StatsProgress.h"

#include "equipment/GearRules.h"
#include "platform/ui/Image.h"

namespace lakeside {

void StatsProgress::FixedUpdate() { Refresh(); }

void StatsProgress::Refresh() {
    const int lit = GearRules::SegmentsLit(value, static_cast<int>(progressImg.size()));
    for (size_t i = 0; i < progressImg.size(); ++i)
        if (Image* img = progressImg[i].get()) img->color.a = static_cast<int>(i) < lit ? 1.f : 0.1f;
}

}  // namespace lakeside
