#pragma once
// The shares shown on choices: each authored percentage gets a small random jitter, and the
// running totals are scaled so the shown values add up to 100 (up to rounding).
#include <functional>
#include <vector>

#include "story/script/ScriptRecords.h"

namespace sl {

// A uniform random number in [-2, 2] per call.
using PercentageJitter = std::function<double()>;
PercentageJitter defaultPercentageJitter();

// Replaces the percentage of every choice that has one (0 or more); choices with a negative
// percentage keep it and show none. A jittered share never goes below 0, and when no choice
// carries any share the percentages stay as authored.
void jitterPercentages(std::vector<TextChoice>& choices, const PercentageJitter& jitter);

}  // namespace sl
