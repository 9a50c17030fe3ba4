/*
 * Models the error terms of a vector network analyzer at one frequency point, without any state.
 * The measure functions turn a device's true parameters into raw readings; the correct functions,
 * given the same terms, turn readings back.
 */
#include "SimNetwork.h"

namespace SimNetwork {

SimComplex measureReflection(const SimPathTerms &t, SimComplex gamma)
{
    return t.ed + t.er * gamma / (1.0 - t.es * gamma);
}

void measureForward(const SimSMatrix &s, const SimPathTerms &t, SimComplex *reflection, SimComplex *transmission)
{
    const SimComplex delta = s.s11 * s.s22 - s.s21 * s.s12;
    const SimComplex denominator = 1.0 - t.es * s.s11 - t.el * s.s22 + t.es * t.el * delta;
    // Either output may be null when the caller wants only the other.
    if (reflection)
        *reflection = t.ed + t.er * (s.s11 - t.el * delta) / denominator;
    if (transmission)
        *transmission = t.ex + t.et * s.s21 / denominator;
}

SimComplex correctReflection(const SimPathTerms &t, SimComplex measured)
{
    // With ed 0.1, er 1, es 0.5, a reflection of 0.4 reads 0.6; here d = 0.5 and 0.5 / 1.25 gives
    // 0.4 again.
    const SimComplex d = measured - t.ed;
    return d / (t.er + t.es * d);
}

SimSMatrix correctTwoPort(const SimSMatrix &m, const SimPathTerms &f, const SimPathTerms &r)
{
    const SimComplex n11 = (m.s11 - f.ed) / f.er;
    const SimComplex n21 = (m.s21 - f.ex) / f.et;
    const SimComplex n12 = (m.s12 - r.ex) / r.et;
    const SimComplex n22 = (m.s22 - r.ed) / r.er;
    const SimComplex d = (1.0 + n11 * f.es) * (1.0 + n22 * r.es) - n21 * n12 * f.el * r.el;
    SimSMatrix s;
    s.s11 = (n11 * (1.0 + n22 * r.es) - f.el * n21 * n12) / d;
    s.s21 = n21 * (1.0 + n22 * (r.es - f.el)) / d;
    s.s12 = n12 * (1.0 + n11 * (f.es - r.el)) / d;
    s.s22 = (n22 * (1.0 + n11 * f.es) - r.el * n21 * n12) / d;
    return s;
}

} // namespace SimNetwork
