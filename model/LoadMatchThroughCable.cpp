/*
 * Derives the load match of two ports from thirteen lists obtained through a callback. The lists
 * are fetched, checked for presence, converted and checked for length before any calibration
 * object is built, so a refusal or an exception leaves both outputs untouched. The two
 * calibrations of port 2 then yield the cable, and the cable serves as the thru of the two-port
 * model that gives the results.
 */
#include "LoadMatchThroughCable.h"

#include "OnePortCalibration.h"
#include "SOLT2ErrorTerms.h"
#include "ThruMeasurement.h"
#include "ThruTwoPort.h"
#include "TwoKeyMap.h"
#include "TwoPortErrorTermKernels.h"

#include <QDebug>
#include <QHash>
#include <QStringList>

#include <memory>

namespace {

// Port 2 at the cable's end and the cable measured between the ports.
const char* const kCableKeys[] = {"EDr5", "ESr5", "ERr5", "S11", "S21", "S12", "S22"};

// Every list the computation reads: the terms of port 1, of port 2, of port 2 at the cable's
// end, and the raw cable.
const char* const kAllKeys[] = {"EDf1", "ESf1", "ERf1", "EDr1", "ESr1", "ERr1", "EDr5",
                                "ESr5", "ERr5", "S11",  "S21",  "S12",  "S22"};

} // namespace

bool LoadMatchThroughCable::calc(int points, const Lists& lists, VNAMath::ComplexVector* forward,
                                 VNAMath::ComplexVector* reverse)
{
    QHash<QString, QVariantList> raw;
    // Each list is asked for once; all later checks and conversions use this copy.
    for (const char* key : kAllKeys)
        raw.insert(QLatin1String(key), lists(QLatin1String(key)));

    for (const char* key : kCableKeys) {
        // The logged word answers "is it empty", so "true" marks a missing list.
        qDebug().noquote() << QStringLiteral("VNAModel::calcUncorrectedParameters(): %1 %2")
                                  .arg(QLatin1String(key), raw.value(QLatin1String(key)).isEmpty() ? "true" : "false");
    }
    for (const char* key : kAllKeys) {
        if (raw.value(QLatin1String(key)).isEmpty())
            return false;
    }
    qDebug().noquote() << QStringLiteral("VNAModel::calcUncorrectedParameters(): ALL DATA!!!");

    // Every list must cover the frequency grid before any kernel runs.
    QHash<QString, VNAMath::ComplexVector> v;
    for (const char* key : kAllKeys) {
        const VNAMath::ComplexVector vector = VNAMath::VariantListToComplexVector(raw.value(QLatin1String(key)));
        // Sizes are compared in complex points: 201 points need 402 numbers in the list. Longer
        // lists pass.
        if (vector.size() < points)
            throw VNAMath::Exception(QStringLiteral("calcUncorrectedParameters: Error length 210 data."));
        v.insert(QLatin1String(key), vector);
    }

    TwoKeyMap<OnePortCalibration> calibrations;
    // The first key is the port, counted from 0, and the second its calibration: {1, 1} is port 2
    // at the cable's end. The maps delete these objects, also when a later step throws.
    calibrations.insert(0, 0, new OnePortCalibration(v["EDf1"], v["ESf1"], v["ERf1"]));
    calibrations.insert(1, 0, new OnePortCalibration(v["EDr1"], v["ESr1"], v["ERr1"]));
    calibrations.insert(1, 1, new OnePortCalibration(v["EDr5"], v["ESr5"], v["ERr5"]));
    TwoKeyMap<ThruMeasurement> thrus;
    // Each direction pairs the reflection at its own port with the transmission to the other: S11
    // with S21, S22 with S12.
    thrus.insert(0, 0, new ThruMeasurement(v["S11"], v["S21"], {}));
    thrus.insert(1, 0, new ThruMeasurement(v["S22"], v["S12"], {}));

    const std::unique_ptr<ThruTwoPort> cable(
        calcCableFromCalibrations(points, *calibrations[{1, 0}], *calibrations[{1, 1}]));
    const SOLT2ErrorTerms terms = calcTwoPortErrorTermsModel(
        points, *calibrations[{0, 0}], *calibrations[{1, 0}], *cable, thrus.value(0, 0), thrus.value(1, 0));
    *forward = terms.ELF;
    *reverse = terms.ELR;
    return true;
}
