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

// The set-up's transmission budget at f for a measured magnitude mg (dB), as a linear
// magnitude: linearity, isolation, trace noise, cable, ambient and connector repeatability
// of the test and the calibration kit's source match, load match and tracking. Empty when
// none of the six set-up tables holds f; NaN when only some do or a kit term is missing.
std::optional<double> transmissionBudget(const BaseInfo& info, double f, double mg);

#endif // UNCERTAINTYBUDGETS_H
