#ifndef UNCERTAINTYBUDGETS_H
#define UNCERTAINTYBUDGETS_H

#include "BaseInfo.h"

#include <optional>

// The set-up's reflection budget at f for a standard of magnitude mg (dB), as a linear
// magnitude: the calibration kit's terms and the ambient, system and connector
// repeatability tables of the test. Empty when none of those three tables holds f (the
// caller falls back to the standard's own characterisation); NaN when only some do or a
// kit term is missing. `high` picks the budget of the high-reflection standard.
std::optional<double> reflectionBudget(const BaseInfo& info, double f, double mg, bool high);

#endif // UNCERTAINTYBUDGETS_H
