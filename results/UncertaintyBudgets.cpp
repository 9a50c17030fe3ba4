/*
 * Collects the inputs of an uncertainty formula at one frequency, set-up tables first and
 * calibration kit terms second, and hands them to VNAMath. An empty optional tells the caller that
 * the set-up has no budget at this frequency, which is a different answer from a NaN result.
 */
#include "UncertaintyBudgets.h"

#include "BandValue.h"
#include "VNAMath.h"

#include <cmath>

std::optional<double> reflectionBudget(const BaseInfo& info, double f, double mg, bool high)
{
    const double a = info.unc_ambient_r.valueAt(f);
    const double s = info.unc_sys_rep.valueAt(f);
    const double c = info.unc_con_rep_r.valueAt(f);
    // Only three misses together mean no budget. If one table holds f, the formula still runs and
    // the missing inputs enter it as NaN.
    if (std::isnan(a) && std::isnan(s) && std::isnan(c))
        return std::nullopt;
    const double ed = bandValueAt(info.user_calibration_kit.ed, f);
    const double es = bandValueAt(info.user_calibration_kit.es, f);
    const double er = bandValueAt(info.user_calibration_kit.er, f);
    return high ? VNAMath::calcUncHighReflection(mg, ed, es, er, a, s, c)
                : VNAMath::calcUncLowReflection(mg, ed, es, er, a, s, c);
}

std::optional<double> transmissionBudget(const BaseInfo& info, double f, double mg)
{
    const double lin = info.unc_linearity.valueAt(f);
    const double iso = info.unc_isolation.valueAt(f);
    const double tn = info.unc_trace_noise.valueAt(f);
    const double cab = info.unc_cable.valueAt(f);
    const double amb = info.unc_ambient_t.valueAt(f);
    const double rep = info.unc_con_rep_t.valueAt(f);
    // The same rule over six tables: a lone cable value at f is enough to reach the formula.
    if (std::isnan(lin) && std::isnan(iso) && std::isnan(tn) && std::isnan(cab) && std::isnan(amb) && std::isnan(rep))
        return std::nullopt;
    const double es = bandValueAt(info.user_calibration_kit.es, f);
    const double el = bandValueAt(info.user_calibration_kit.el, f);
    const double et = bandValueAt(info.user_calibration_kit.et, f);
    return VNAMath::calcUncLowTransmission(mg, lin, iso, tn, cab, amb, rep, es, el, et);
}
