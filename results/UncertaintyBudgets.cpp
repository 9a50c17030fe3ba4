#include "UncertaintyBudgets.h"

#include "BandValue.h"
#include "VNAMath.h"

#include <cmath>

std::optional<double> reflectionBudget(const BaseInfo& info, double f, double mg, bool high)
{
    const double a = info.unc_ambient_r.valueAt(f);
    const double s = info.unc_sys_rep.valueAt(f);
    const double c = info.unc_con_rep_r.valueAt(f);
    if (std::isnan(a) && std::isnan(s) && std::isnan(c))
        return std::nullopt;
    const double ed = bandValueAt(info.user_calibration_kit.ed, f);
    const double es = bandValueAt(info.user_calibration_kit.es, f);
    const double er = bandValueAt(info.user_calibration_kit.er, f);
    return high ? VNAMath::calcUncHighReflection(mg, ed, es, er, a, s, c)
                : VNAMath::calcUncLowReflection(mg, ed, es, er, a, s, c);
}
