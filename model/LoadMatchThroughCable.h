#ifndef LOADMATCHTHROUGHCABLE_H
#define LOADMATCHTHROUGHCABLE_H

#include "VNAMath.h"

#include <QString>
#include <QVariantList>

#include <functional>

// The load match of ports 1 and 2 of an analyzer of the 210 series. Port 2 is calibrated a
// second time at the far end of a cable ("EDr5", "ESr5", "ERr5"), and that cable is then
// measured raw between the ports ("S11", "S21", "S12", "S22"). The cable follows from the two
// calibrations of port 2; with it as the thru, the two-port calibration of the pair gives the
// load match of both directions.
class LoadMatchThroughCable
{
public:
    // The page's list under a key; an empty list when the page sent none.
    using Lists = std::function<QVariantList(const QString& key)>;

    // Logs which of the cable's lists are empty. Returns false, computing nothing, unless all
    // thirteen lists are there; otherwise fills forward and reverse with the load match of
    // the `points` frequency points. Throws VNAMath::Exception for an odd complex list or a
    // list of fewer than `points` points, before anything is computed.
    static bool calc(int points, const Lists& lists, VNAMath::ComplexVector* forward,
                     VNAMath::ComplexVector* reverse);
};

#endif // LOADMATCHTHROUGHCABLE_H
