#pragma once

namespace lakeside {

class ReelRollPanel;

// Builds the panel's PULL and ROLL controls, load bars and distance marker on its object.
void BuildReelControls(ReelRollPanel& panel);

}  // namespace lakeside
