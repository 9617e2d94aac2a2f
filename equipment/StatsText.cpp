/*
 * Writes both strings of a row into its texts, skipping a reference that is unset.
 */
#include "equipment/StatsText.h"

#include "platform/ui/Text.h"

namespace lakeside {

void StatsText::Set(const std::string& label, const std::string& value) {
    if (labelText) labelText->text = label;
    if (valueText) valueText->text = value;
}

}  // namespace lakeside
