/*
 * Removes whole turns of 360 degrees from phase curves so that a measured and a reference phase
 * can be compared. Two functions shift an entire curve by its first point and return the shift;
 * two others fold a difference point by point, each with its own range. The usual order is align,
 * difference, then fold.
 */
#include "PhaseTurns.h"

#include "VNAMath.h"

#include <QDebug>

#include <cmath>

namespace PhaseTurns {

double alignByTurns(QVector<double>& u, double reference)
{
    if (u.isEmpty() || !std::isfinite(u.first()) || !std::isfinite(reference))
        return 0.0;
    const double distance = u.first() - reference;
    if (std::abs(distance) <= 180.0)
        return 0.0;
    // The number of single turns a turn-by-turn walk would take, at once: a first point
    // far away must not cost one step per turn.
    const double turns = std::ceil((std::abs(distance) - 180.0) / 360.0);
    // For a first point of 700 and a reference of 10 the distance is 690, so turns is 2 and the
    // shift -720: the curve then starts at -20.
    const double shift = (distance > 0 ? -360.0 : 360.0) * turns;
    u = VNAMath::addConstant(u, shift);
    return shift;
}

double shiftOnce(QVector<double>& u, double reference)
{
    // Moves by one turn at most, so 700 against 10 ends at 340. Written as a negated comparison so
    // that NaN also returns 0.
    if (u.isEmpty() || !(std::abs(reference - u.first()) > 180.0))
        return 0.0;
    const double shift = u.first() > reference ? -360.0 : 360.0;
    u = VNAMath::addConstant(u, shift);
    return shift;
}

void foldByTurns(QVector<double>& d)
{
    for (double& x : d) {
        if (!(x > 0.0) || !std::isfinite(x))
            continue;
        // Positive values end in -90 up to but excluding 270: 269 stays, 270 becomes -90. Zero and
        // negative values are skipped above.
        const double k = std::trunc((x + 90.0) / 360.0);
        if (k >= 1.0)
            x -= 360.0 * k;
    }
}

void wrapToHalfTurn(QVector<double>& d)
{
    for (double& x : d) {
        if (!std::isfinite(x) || std::abs(x) <= 180.0)
            continue;
        // Rounding up takes the fewest turns that reach -180 to 180: 540 becomes 180 and -190
        // becomes 170.
        const double turns = std::ceil((std::abs(x) - 180.0) / 360.0);
        x += (x > 0 ? -360.0 : 360.0) * turns;
    }
}

bool difference(const char* owner, int trace, const QVector<double>& measured, const QVector<double>& reference,
                QVector<double>& difference)
{
    if (measured.isEmpty() || reference.isEmpty() || measured.size() != reference.size()) {
        qWarning().noquote() << QStringLiteral("%1: trace %2 not drawn: measured phase of %3 points, reference phase of %4")
                                    .arg(QLatin1String(owner))
                                    .arg(trace)
                                    .arg(measured.size())
                                    .arg(reference.size());
        // The output vector is left untouched on failure, so callers must test the result before
        // using it.
        return false;
    }
    difference = VNAMath::DifferenceTwoVectors(measured, reference);
    return true;
}

} // namespace PhaseTurns
