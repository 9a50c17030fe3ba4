#ifndef BASEINFO_H
#define BASEINFO_H

#include "BandColumns.h"
#include "CalKitBands.h"
#include "UncertaintyInputs.h"
#include "VNATableResultV2.h"

#include <QSharedPointer>
#include <QVector>

#include <limits>

// The test information every result block and every piece of plot data evaluates
// against: grid, residual parameters, calibration kits, the uncertainty inputs (the base),
// analyzer kind and ports, the low-reflection bound and the test's one result table.
//
// A plain value: every container is implicitly shared, so a copy costs a few reference
// counts until one side writes. Copying and assignment take every field, the reference
// kit included, and every copy points at the same result table: a block built from the
// test's record evaluates with exactly what the page has sent so far.
class BaseInfo : public UncertaintyInputs
{
public:
    // The grid in the page's order and unit (MHz, ascending).
    QVector<double> vector_frequency;
    int count_points = 0;
    BandColumns residual_parameters;
    // The kit of the calibrations measured in the test.
    CalKitBands user_calibration_kit;
    // The reference kit the 210 KX measurement compares against.
    CalKitBands ref_calibration_kit;
    // 1 one-path, 2 two-port, 4 four-port.
    int device_type = 2;
    // The pages' analyzer kind: 0 none, 1 KX, 2 two-port, 4 four-port, 5 Marlow 210.
    int device = 2;
    // Traces are numbered 0 to count_ports - 1.
    int count_ports = 2;
    // dB; the reflection blocks treat levels below it as too low to judge.
    double reflection_low_limit = std::numeric_limits<double>::lowest();
    // Created by the test (BaseAccTest); null in a default record.
    QSharedPointer<VNATableResultV2> table_result;
};

#endif // BASEINFO_H
