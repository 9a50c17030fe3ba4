// AccuracyTest: one-port calibrations, thru and receiver readings, the two-port and one-path
// terms derived from them, and the wizard's invalidation of what follows each step.

#include "AccuracyTest.h"

#include "Compression.h"
#include "HighReflection.h"
#include "LowReflection.h"
#include "ReceiverMatrices.h"
#include "ReceiverTermKernels.h"
#include "ReferenceBuilder.h"
#include "Stabilities.h"
#include "Transmission.h"
#include "TwoPortErrorTermKernels.h"
#include "Uncorrected.h"
#include "VNAMath.h"

#include <QDebug>

namespace {

using ComplexVector = QVector<std::complex<double>>;

// Port loops run to the smaller of this and info.count_ports, so a device reporting more ports is
// still handled as 0 to 3 and the two pair keys stay 0 + 1 = 1 and 2 + 3 = 5.
const int kPortCount = 4;
// Pair keys: the sum of the pair's ports.
const int kFirstPair = 1;
const int kSecondPair = 5;

const QString kError = QStringLiteral("error");
const QString kIsEmpty = QStringLiteral("isEmpty");

QVariantMap isEmpty()
{
    return QVariantMap{{kError, kIsEmpty}};
}

} // namespace

// Stores one calibration, then drops or rebuilds what was derived from the earlier one. Without
// f_wizard the dependent tables stay, and the new record only refreshes the cable, the uncorrected
// terms and the stabilities, so ports can be set in any order.
void AccuracyTest::setCalibration(int PORT, int num_calibration, const QVariantList& ed, const QVariantList& es,
                                  const QVariantList& er)
{
    guarded("setCalibration", [&] {
        if (!isValidPort("setCalibration", PORT) || !isValidCalibrationNumber("setCalibration", num_calibration))
            return;
        // All three lists are converted while the record is being built, ahead of the first table
        // change, so a malformed list cannot leave the tables half updated.
        auto* record = new OnePortCalibration(VNAMath::VariantListToComplexVector(ed),
                                              VNAMath::VariantListToComplexVector(es),
                                              VNAMath::VariantListToComplexVector(er));
        calibrations.replace(PORT, num_calibration, record);

        const int ports = qMin(info.count_ports, kPortCount);
        if (f_wizard) {
            // The one-path tracking is worked out from calibrations 0 and 1 of port 0; number 2
            // and above do not enter it, so they leave it alone.
            if (num_calibration <= 1) {
                terms_path.remove(0, 0);
                terms_path.remove(0, 1);
            }
            // Higher numbers of the same port were measured after this one. With five numbers,
            // setting number 1 removes 2, 3 and 4 and keeps 0.
            for (int n = num_calibration + 1; n < count_calibrations; ++n)
                calibrations.remove(PORT, n);
            // Uncorrected is emptied as a whole here and filled again further down from the
            // calibrations that survive, so the table removals below must come before that refill.
            if (uncorrected) {
                uncorrected->clearCalibrations();
                if (PORT <= 1)
                    uncorrected->clearLoadMatch(PORT);
                uncorrected->clearLoadMatch(2);
            }
            // Ports are calibrated in ascending order: on four ports, a new calibration of port 1
            // removes all numbers of ports 2 and 3, while port 0 keeps its own.
            for (int port = PORT + 1; port < ports; ++port) {
                for (int n = 0; n < count_calibrations; ++n)
                    calibrations.remove(port, n);
            }
            // A cable is derived from calibrations 1 and 2 of its port, so it cannot outlive a
            // change to either. Port 3 is included because its calibrations have just been removed
            // whenever PORT is lower.
            cables.remove(PORT, 0);
            cables.remove(3, 0);
        }

        // Must follow the removal above, which would otherwise delete the fresh cable. Both
        // numbers are checked because calcPortCable() reads them without testing.
        if (info.device == 5 && num_calibration == 2 && (PORT == 1 || PORT == 3) && !calibrations.isNull(PORT, 1)
            && !calibrations.isNull(PORT, 2))
            cables.replace(PORT, 0, calcPortCable(PORT));

        // Refills from port 0 up to PORT, not just the new record, since the wizard branch cleared
        // the others too. Only numbers 0 and 1 are passed on; number 2 serves the cable.
        if (uncorrected) {
            for (int i = 0; i <= PORT; ++i) {
                for (int n = 0; n <= 1; ++n) {
                    if (!calibrations.isNull(i, n))
                        uncorrected->setCalibration(i, n, calibrations.value(i, n));
                }
            }
        }

        // The stability of the reflection terms compares numbers 0 and 1, so a later number
        // triggers no recomputation. After a wizard step with number 0, number 1 is gone and the
        // port is skipped until it is measured again.
        if (enabled_stabilities && stabilities) {
            if (f_wizard) {
                if (PORT <= 1)
                    stabilities->removePortPair(PORT);
                stabilities->removePortPair(2);
                if (num_calibration <= 1) {
                    stabilities->clearReflectionTerms();
                    recomputeStabilityCalibrations();
                }
            } else if (num_calibration <= 1) {
                recomputeStabilityCalibrations();
            }
        }

        // A calibration invalidates the thru as well, hence true. For port 2 or 3 the first pair
        // is left untouched, because it was completed earlier and does not depend on these ports.
        if (f_wizard) {
            if (PORT <= 1)
                resetFirstPair(PORT, true);
            resetSecondPair(true);
        }
    });
}

// Stores a port's thru sweep and computes what can be derived from thru and calibrations alone:
// one-path tracking for device type 1 and pair terms for device 5. The invalidation here runs
// whatever f_wizard says.
void AccuracyTest::setThru(int PORT, const QVariantList& r, const QVariantList& t, const QVariantList& t_max)
{
    guarded("setThru", [&] {
        if (!isValidPort("setThru", PORT))
            return;
        // Every list is read before anything is removed: a malformed one changes nothing.
        auto record = std::make_unique<ThruMeasurement>(VNAMath::VariantListToComplexVector(r),
                                                        VNAMath::VariantListToComplexVector(t),
                                                        VNAMath::VariantListToComplexVector(t_max));

        const int ports = qMin(info.count_ports, kPortCount);
        if (PORT <= 1)
            resetLaterPortCalibrations();
        // The rows from PORT upwards are removed and lower ones kept: for port 1 of four, rows 1,
        // 2 and 3 go, while row 0 stays as the other half of the pair. This is why the resets
        // below are called with withThru false.
        for (int i = PORT; i < ports; ++i)
            thru.remove(i, 0);
        if (PORT <= 1) {
            terms_path.remove(0, 0);
            terms_path.remove(0, 1);
            resetFirstPair(PORT, false);
        }
        resetSecondPair(false);
        // Ownership passes to the table and the local pointer is empty from here on, so later
        // steps read the row back through thru.value().
        thru.replace(PORT, 0, record.release());

        // Has to run after the new thru is stored, as the tracking is computed from row 0. The
        // stabilities need both numbers, since they compare the earlier and the working
        // calibration.
        if (info.device_type == 1) {
            calcFlushThruTracking();
            if (enabled_stabilities && stabilities && !terms_path.isNull(0, 0) && !terms_path.isNull(0, 1))
                stabilities->setTransmissionTracking(0, terms_path.value(0, 0).et, terms_path.value(0, 1).et);
        }

        // The resets above called removePortPair() on the compression block. When the second port
        // of a pair arrives, the first port's thru is still in its table and is therefore handed
        // over again.
        if (enabled_compression && compression) {
            compression->setTransmission(PORT, thru.value(PORT, 0));
            if (PORT == 1 && !thru.isNull(0, 0))
                compression->setTransmission(0, thru.value(0, 0));
            if (PORT == 3 && !thru.isNull(2, 0))
                compression->setTransmission(2, thru.value(2, 0));
        }

        // Only device 5 derives its two-port terms in this slot; setReceiver() derives them from
        // the thru and receiver rows together.
        if (info.device != 5)
            return;
        // Visits the pairs (0, 1) and (2, 3), with k = 1 and 5. Only the pair containing PORT is
        // computed, and only once both of its thru rows exist, so the first port of a pair passes
        // through without terms.
        for (int i = 0; i + 1 < ports; i += 2) {
            const int j = i + 1;
            const int k = i + j;
            if ((PORT != i && PORT != j) || thru.isNull(i, 0) || thru.isNull(j, 0))
                continue;
            // calcThruTerms() returns null while the cable of port j is missing; the pair's terms
            // then stay removed, as the resets left them.
            if (!calibrations.isNull(i, 0) && !calibrations.isNull(j, 0)) {
                if (SOLT2ErrorTerms* record0 = calcThruTerms(i, j, 0, 0, false))
                    terms.replace(k, 0, record0);
            }
            if (!calibrations.isNull(i, 1) && !calibrations.isNull(j, 1)) {
                // The table takes ownership of record1 but the record lives on there, so its load
                // matches can still be read after replace().
                if (SOLT2ErrorTerms* record1 = calcThruTerms(i, j, 1, 1, false)) {
                    terms.replace(k, 1, record1);
                    if (uncorrected) {
                        uncorrected->setLoadMatch(i, record1->ELF);
                        uncorrected->setLoadMatch(j, record1->ELR);
                    }
                }
            }
            // Number 2 of port j was taken at the end of the cable, so the cable is already inside
            // that calibration and the link between the two planes is an ideal thru. Using the
            // measured cable here would count it twice.
            if (!calibrations.isNull(i, 1) && !calibrations.isNull(j, 2))
                terms_analyzer.replace(k, 1, calcThruTerms(i, j, 1, 2, true));
            feedStabilityPair(i, j, k);
        }
    });
}

// Stores a port's receiver readings and, once both ports of the pair have readings and thru rows,
// computes the pair's terms. The thru of the pair must be set first, because setThru() removes the
// pair's receiver rows.
void AccuracyTest::setReceiver(int PORT, const QVariantList& r, const QVariantList& t)
{
    qDebug().nospace() << "setReceiver() : PORT: " << PORT;
    guarded("setReceiver", [&] {
        if (!isValidPort("setReceiver", PORT))
            return;
        auto record = std::make_unique<ReceiverMeasurement>(VNAMath::VariantListToComplexVector(r),
                                                            VNAMath::VariantListToComplexVector(t));

        const int ports = qMin(info.count_ports, kPortCount);
        // resetFirstPair() is not used here: it would also remove the receiver row of port 0,
        // which is still needed when port 1 arrives. The first pair's thru is kept for the same
        // reason, while the second pair's is dropped.
        if (PORT <= 1) {
            resetLaterPortCalibrations();
            thru.remove(2, 0);
            thru.remove(3, 0);
            removePairTerms(kFirstPair);
            removeAttenuatorsAndShorts(PORT, 0);
        } else {
            if (uncorrected)
                uncorrected->clearLoadMatch(2);
            if (enabled_stabilities && stabilities)
                stabilities->removePortPair(2);
        }
        removePairTerms(kSecondPair);
        removeAttenuatorsAndShorts(2, 2);
        // For port 1 this keeps row 0, so the pair can be completed; for port 0 it clears both
        // rows and the second pair's.
        for (int i = PORT; i < ports; ++i)
            receivers.remove(i, 0);
        receivers.replace(PORT, 0, record.release());

        for (int i = 0; i + 1 < ports; i += 2) {
            const int j = i + 1;
            const int k = i + j;
            if (PORT != i && PORT != j)
                continue;
            // The receiver terms read both ports' thru rows as well.
            if (receivers.isNull(i, 0) || receivers.isNull(j, 0) || thru.isNull(i, 0) || thru.isNull(j, 0))
                continue;
            // The matrices come first because calcReceiverTerms() reads them from the table under
            // the same pair key.
            receiver_matrices.replace(k, 0, buildReceiverMatrices(i, j));
            if (!calibrations.isNull(i, 0) && !calibrations.isNull(j, 0))
                terms.replace(k, 0, calcReceiverTerms(i, j, 0, false));
            if (!calibrations.isNull(i, 1) && !calibrations.isNull(j, 1)) {
                SOLT2ErrorTerms* record1 = calcReceiverTerms(i, j, 1, false);
                terms.replace(k, 1, record1);
                if (uncorrected) {
                    uncorrected->setLoadMatch(i, record1->ELF);
                    uncorrected->setLoadMatch(j, record1->ELR);
                }
                // The far-end variant leaves out the second port's calibration; it goes to
                // terms_analyzer, which getTXYZCalibration() reads, and not to terms, which feeds
                // the stabilities.
                terms_analyzer.replace(k, 1, calcReceiverTerms(i, j, 1, true));
            }
            feedStabilityPair(i, j, k);
        }
    });
}

// Looks the pair up by the sum of its ports, so (0, 1) and (1, 0) give the same record. Ports of
// different pairs, such as 1 + 2 = 3, match neither pair key and get the error map.
QVariantMap AccuracyTest::getTXYZCalibration(int port1, int port2, int num_calibration)
{
    return guarded("getTXYZCalibration", QVariantMap(), [&] {
        const int key = port1 + port2;
        if (terms_analyzer.isNull(key, num_calibration))
            return isEmpty();
        const SOLT2ErrorTerms record = terms_analyzer.value(key, num_calibration);
        return QVariantMap{
            {QStringLiteral("EDF"), VNAMath::ComplexVectorToVariantList(record.EDF)},
            {QStringLiteral("ESF"), VNAMath::ComplexVectorToVariantList(record.ESF)},
            {QStringLiteral("ELF"), VNAMath::ComplexVectorToVariantList(record.ELF)},
            {QStringLiteral("ERF"), VNAMath::ComplexVectorToVariantList(record.ERF)},
            {QStringLiteral("ETF"), VNAMath::ComplexVectorToVariantList(record.ETF)},
            {QStringLiteral("EDR"), VNAMath::ComplexVectorToVariantList(record.EDR)},
            {QStringLiteral("ESR"), VNAMath::ComplexVectorToVariantList(record.ESR)},
            {QStringLiteral("ELR"), VNAMath::ComplexVectorToVariantList(record.ELR)},
            {QStringLiteral("ERR"), VNAMath::ComplexVectorToVariantList(record.ERR)},
            {QStringLiteral("ETR"), VNAMath::ComplexVectorToVariantList(record.ETR)},
        };
    });
}

// Number 1 is the one under which setThru() and setReceiver() store the far-end terms.
QVariantMap AccuracyTest::getTXYZCalibration(int port1, int port2)
{
    return getTXYZCalibration(port1, port2, 1);
}

// Reads the records calcFlushThruTracking() keeps under port 0, numbers 0 and 1; the map's key
// names differ from the record's field names, for example et becomes "ETF".
QVariantMap AccuracyTest::getPATHCalibration(int PORT, int num_calibration)
{
    return guarded("getPATHCalibration", QVariantMap(), [&] {
        if (terms_path.isNull(PORT, num_calibration))
            return isEmpty();
        const ThruTrackingTerms record = terms_path.value(PORT, num_calibration);
        return QVariantMap{
            {QStringLiteral("EDF"), VNAMath::ComplexVectorToVariantList(record.ed)},
            {QStringLiteral("ESF"), VNAMath::ComplexVectorToVariantList(record.es)},
            {QStringLiteral("ERF"), VNAMath::ComplexVectorToVariantList(record.er)},
            {QStringLiteral("ETF"), VNAMath::ComplexVectorToVariantList(record.et)},
        };
    });
}

QVariantMap AccuracyTest::getPATHCalibration(int PORT)
{
    return getPATHCalibration(PORT, 1);
}

void AccuracyTest::setLoadAdapter(int PORT, const QVariantList& freq_list, const QVariantList& s11mg,
                                  const QVariantList& s11ph, const QVariantList& s21mg, const QVariantList& s21ph,
                                  const QVariantList& s12mg, const QVariantList& s12ph, const QVariantList& s22mg,
                                  const QVariantList& s22ph)
{
    guarded("setLoadAdapter", [&] {
        if (!isValidPort("setLoadAdapter", PORT))
            return;
        // The file's own frequencies are paired with the grid, so the grid must be set before the
        // adapter is loaded.
        const ReferenceBuilder builder(VNAMath::VariantListToVector(freq_list), info.vector_frequency);
        const AdapterSParameters adapter = builder.adapter(
            VNAMath::VariantListToVector(s11mg), VNAMath::VariantListToVector(s11ph),
            VNAMath::VariantListToVector(s21mg), VNAMath::VariantListToVector(s21ph),
            VNAMath::VariantListToVector(s12mg), VNAMath::VariantListToVector(s12ph),
            VNAMath::VariantListToVector(s22mg), VNAMath::VariantListToVector(s22ph));
        // Without data the adapter would turn every de-embedded term into NaN: keep none.
        // The builder has already said so when the file had no frequencies.
        if (adapter.S11.isEmpty() || adapter.S21.isEmpty() || adapter.S12.isEmpty() || adapter.S22.isEmpty()) {
            if (!freq_list.isEmpty())
                qWarning().noquote() << QStringLiteral("AccuracyTest: setLoadAdapter(): no adapter data for port %1; "
                                                   "the terms of the port are shown as measured.")
                                            .arg(PORT);
            return;
        }
        if (uncorrected)
            uncorrected->setAdapter(PORT, adapter);
    });
}

// The list is converted even when there is no block, so a malformed one is still reported. The
// load match goes to port 0.
void AccuracyTest::setS11_ELF_for_KX(const QVariantList& S11)
{
    guarded("setS11_ELF_for_KX", [&] {
        const QVector<double> s11 = VNAMath::VariantListToVector(S11);
        if (uncorrected)
            uncorrected->setLoadMatchS11(0, s11);
    });
}

void AccuracyTest::setS11_ELF_for_KX75(const QVariantList& S11_complex)
{
    guarded("setS11_ELF_for_KX75", [&] {
        const ComplexVector s11 = VNAMath::VariantListToComplexVector(S11_complex);
        if (uncorrected)
            uncorrected->setLoadMatchS11Adapter(0, s11);
    });
}

void AccuracyTest::removeS11_ELF_for_KX()
{
    guarded("removeS11_ELF_for_KX", [&] {
        if (uncorrected)
            uncorrected->clearLoadMatch(0);
    });
}

// Drops the calibrations of ports 2 and 3 when a step of the first pair is repeated. On a two-port
// analyzer the loop has nothing to remove, but the stability terms are still rebuilt.
void AccuracyTest::resetLaterPortCalibrations(bool withUncorrected)
{
    if (enabled_stabilities && stabilities)
        stabilities->removePortPair(2);
    if (withUncorrected && uncorrected) {
        uncorrected->clearLoadMatch(2);
        uncorrected->clearCalibration(2);
    }
    for (int port = 2; port < qMin(info.count_ports, kPortCount); ++port) {
        for (int n = 0; n < count_calibrations; ++n)
            calibrations.remove(port, n);
    }
    // Runs after the removal above, so the rebuild finds only ports 0 and 1. Recomputing first
    // would bring back the terms of the removed ports.
    if (enabled_stabilities && stabilities) {
        stabilities->clearReflectionTerms();
        recomputeStabilityCalibrations();
    }
}

// Callers must have checked that stabilities exists. A port lacking number 0 or 1 is skipped, as
// there is nothing to compare.
void AccuracyTest::recomputeStabilityCalibrations()
{
    for (int port = 0; port < qMin(info.count_ports, kPortCount); ++port) {
        if (!calibrations.isNull(port, 0) && !calibrations.isNull(port, 1))
            stabilities->setCalibrations(port, calibrations.value(port, 0), calibrations.value(port, 1));
    }
}

// The tables lose the rows of both ports whichever one is given; port is only passed on to the
// blocks. Pass withThru false when a thru row of the pair has to survive, as setThru() does for
// port 1.
void AccuracyTest::resetFirstPair(int port, bool withThru)
{
    if (withThru) {
        thru.remove(0, 0);
        thru.remove(1, 0);
    }
    if (enabled_compression && compression)
        compression->removePortPair(port);
    receivers.remove(0, 0);
    receivers.remove(1, 0);
    removePairTerms(kFirstPair);
    removeAttenuatorsAndShorts(port, 0);
}

void AccuracyTest::resetSecondPair(bool withThru, bool withTransmission, bool withLowReflection)
{
    if (withThru) {
        thru.remove(2, 0);
        thru.remove(3, 0);
    }
    if (enabled_compression && compression)
        compression->removePortPair(3);
    receivers.remove(2, 0);
    receivers.remove(3, 0);
    removePairTerms(kSecondPair);
    removeAttenuatorsAndShorts(2, 2, withTransmission, withLowReflection);
}

void AccuracyTest::removePairTerms(int pairKey)
{
    receiver_matrices.remove(pairKey, 0);
    // Number 1 goes as well: the page must not load the terms of an earlier calibration.
    for (int n = 0; n <= 1; ++n) {
        terms.remove(pairKey, n);
        terms_analyzer.remove(pairKey, n);
    }
}

// The two flags spare the transmission and low-reflection blocks; the shorts have no flag and are
// cleared on each call.
void AccuracyTest::removeAttenuatorsAndShorts(int port, int lowReflectionPort, bool withTransmission,
                                              bool withLowReflection)
{
    if (withTransmission) {
        for (const auto& transmission : transmissions)
            transmission->removePortPair(port);
    }
    if (withLowReflection && low_reflection)
        low_reflection->removePortPair(lowReflectionPort);
    for (const auto& shortBlock : high_reflections)
        shortBlock->removePortPair(port);
}

// Passes number 0 and number 1 of the pair side by side and does nothing until both exist. Forward
// terms (ELF, ETF) belong to port1 and reverse terms (ELR, ETR) to port2, so the port order
// matters although the key is the same.
void AccuracyTest::feedStabilityPair(int port1, int port2, int pairKey)
{
    if (!enabled_stabilities || !stabilities || terms.isNull(pairKey, 0) || terms.isNull(pairKey, 1))
        return;
    const SOLT2ErrorTerms a = terms.value(pairKey, 0);
    const SOLT2ErrorTerms b = terms.value(pairKey, 1);
    stabilities->setLoadMatch(port1, a.ELF, b.ELF);
    stabilities->setLoadMatch(port2, a.ELR, b.ELR);
    stabilities->setTransmissionTracking(port1, a.ETF, b.ETF);
    stabilities->setTransmissionTracking(port2, a.ETR, b.ETR);
}

// Both calibrations must exist. The caller receives a new record and hands it to the cables table.
ThruTwoPort* AccuracyTest::calcPortCable(int port) const
{
    return calcCableFromCalibrations(info.count_points, calibrations.value(port, 1), calibrations.value(port, 2));
}

// port1 is read with number1 and port2 with number2, so the two sides may refer to different
// planes, as in the far-end call with 1 and 2. The result is null if a measured link is asked for
// and port2 has no cable.
SOLT2ErrorTerms* AccuracyTest::calcThruTerms(int port1, int port2, int number1, int number2, bool ideal) const
{
    ThruTwoPort link;
    if (ideal) {
        const int n = info.count_points;
        // The ideal link has zero reflection at both ends and unit transmission at each grid
        // point.
        link = ThruTwoPort(ComplexVector(n, 0.0), ComplexVector(n, 1.0), ComplexVector(n, 1.0), ComplexVector(n, 0.0),
                           ComplexVector(n, 1.0));
    } else {
        if (cables.isNull(port2, 0))
            return nullptr;
        link = cables.value(port2, 0);
    }
    return calcTwoPortErrorTerms(info.count_points, calibrations.value(port1, number1),
                                 calibrations.value(port2, number2), link, thru.value(port1, 0), thru.value(port2, 0));
}

// Handles numbers 0 and 1 of port 0 separately. When an input is missing the record is removed, so
// no tracking from an earlier thru remains.
void AccuracyTest::calcFlushThruTracking()
{
    for (int n = 0; n <= 1; ++n) {
        if (!calibrations.isNull(0, n) && !thru.isNull(0, 0))
            terms_path.replace(0, n, calcThruTracking(info.count_points, calibrations.value(0, n), thru.value(0, 0)));
        else
            terms_path.remove(0, n);
    }
}

ReceiverMatrices* AccuracyTest::buildReceiverMatrices(int port1, int port2) const
{
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    return ::buildReceiverMatrices(info.count_points, receivers.value(port1, 0), receivers.value(port2, 0),
                                   thru.value(port1, 0), thru.value(port2, 0));
}

SOLT2ErrorTerms* AccuracyTest::calcReceiverTerms(int port1, int port2, int number, bool far_end) const
{
    // A local copy gives the kernel an address that stays valid for the call. The null pointer
    // passed for far_end is what selects the terms without the second port's calibration.
    const OnePortCalibration second = calibrations.value(port2, number);
    return ::calcReceiverTerms(info.count_points, info.vector_frequency, receiver_matrices.value(port1 + port2, 0),
                               receivers.value(port1, 0), receivers.value(port2, 0), thru.value(port1, 0),
                               thru.value(port2, 0), calibrations.value(port1, number), far_end ? nullptr : &second);
}
