#pragma once

#include "SimErrorModel.h"

// The error terms one sweep direction sees: those of the source port (ed, es, er) and those
// of the path to the receiver port (el, et, ex).
struct SimPathTerms {
    SimComplex ed, es, er, el, et, ex;
};

// Two-port S-parameters, index 0 = the source port of the forward direction.
struct SimSMatrix {
    SimComplex s11, s21, s12, s22;
};

// The twelve-term model in both directions: what the receivers read for a device, and the
// correction that undoes it.
namespace SimNetwork {

// Raw reflection of a one-port with reflection `gamma`.
SimComplex measureReflection(const SimPathTerms &t, SimComplex gamma);

// Raw forward reflection (s11) and transmission (s21) of a two-port driven at its port 1.
void measureForward(const SimSMatrix &s, const SimPathTerms &t, SimComplex *reflection, SimComplex *transmission);

// One-port correction of a raw reflection.
SimComplex correctReflection(const SimPathTerms &t, SimComplex measured);

// Full two-port correction of the four raw parameters; `forward` drives port 1, `reverse`
// port 2 (its ed/es/er are those of port 2, its el/et/ex those of the path 2 -> 1).
SimSMatrix correctTwoPort(const SimSMatrix &measured, const SimPathTerms &forward, const SimPathTerms &reverse);

} // namespace SimNetwork
