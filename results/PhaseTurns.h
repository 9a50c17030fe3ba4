#ifndef PHASETURNS_H
#define PHASETURNS_H

// Bringing a measured phase (degrees) next to a reference phase by whole turns, the way the
// reflection and transmission blocks compare them: the measured phase is unwrapped along
// the grid, shifted by turns of 360 degrees decided by the first points alone, and the
// difference to the unwrapped reference is formed point by point.

#include <QVector>

namespace PhaseTurns {

// Shifts every element of u by whole turns until its first element lies within 180
// degrees of `reference` (a distance of exactly 180 stays). A first element or reference
// that is not finite leaves u as it is. Returns the shift applied.
double alignByTurns(QVector<double>& u, double reference);

// One turn at most: when the first elements lie more than 180 degrees apart, u moves one
// turn towards the reference. Returns the shift applied.
double shiftOnce(QVector<double>& u, double reference);

// Every positive difference x with k = trunc((x + 90) / 360) >= 1 becomes x - 360k: a
// positive difference of 270 degrees or more lands in [-90, 270). Smaller, negative and
// infinite differences stay.
void foldByTurns(QVector<double>& d);

// Every finite difference more than 180 degrees from zero moves by whole turns into
// [-180, 180] (exactly 180 stays, as in alignByTurns); NaN and infinite values stay.
void wrapToHalfTurn(QVector<double>& d);

// measured - reference point by point into `difference`. False, with a warning naming
// `owner` and the trace, when either is empty or their lengths differ: such a trace is
// not drawn.
bool difference(const char* owner, int trace, const QVector<double>& measured, const QVector<double>& reference,
                QVector<double>& difference);

} // namespace PhaseTurns

#endif // PHASETURNS_H
