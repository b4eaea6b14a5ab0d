/*
 * Turns authored percentages into the shares shown. It jitters each one, keeps running totals,
 * scales and rounds those totals, and takes their differences.
 */
#include "dialogs/choices/ChoicePercentages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace sl {
namespace {

// One decimal place, halves to even (nearbyint follows the default rounding mode, which is
// to nearest, ties to even).
double roundTenth(double value) {
    return std::nearbyint(value * 10.0) / 10.0;
}

}  // namespace

PercentageJitter defaultPercentageJitter() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    // Copies of the returned function share one generator through the pointer.
    return [engine] { return std::uniform_real_distribution<double>(-2.0, 2.0)(*engine); };
}

void jitterPercentages(std::vector<TextChoice>& choices, const PercentageJitter& jitter) {
    std::vector<double> totals(choices.size() + 1, 0.0);
    double total = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // A choice without a percentage repeats the total before it and so takes no part.
        if (choices[i].percentage >= 0)
            total += std::max(0.0, static_cast<double>(choices[i].percentage) + jitter());
        totals[i + 1] = total;
    }
    if (total <= 0) return;
    // Jittered shares 10, 20 and 30 give totals 16.7, 50 and 100, so 16.7, 33.3 and 50 are shown.
    if (total != 100.0)
        for (std::size_t i = 1; i < totals.size(); ++i)
            totals[i] = roundTenth(totals[i] * 100.0 / total);
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].percentage >= 0)
            choices[i].percentage = static_cast<float>(totals[i + 1] - totals[i]);
}

}  // namespace sl
