/*
 * Compares measured device data with reference data and draws the deviation in dB. Records are
 * gathered per port pair in two lists, in any order, until calculateDutAcmParameters checks them
 * as a whole, brings each reference onto the measured grid and hands four curves per pair to the
 * two plots. A failed check empties both lists, so reference and measurement must both be sent
 * again before the next attempt.
 */
#include "DutAcm.h"

#include "BaseAcmPlotData.h"
#include "VNAMath.h"

#include <QDebug>

#include <cmath>

namespace {

// Each name serves as plot name and uncertainty key and, behind "result_", as result name.
const QString kReflection = QStringLiteral("dut_reflection");
const QString kTransmission = QStringLiteral("dut_transmission");

enum class Deviation { Difference, Quotient };

// 20·log10 of |m - r| or |m / r| per point; empty when the lengths differ.
QVector<double> deviation(const QVector<double>& measured, const QVector<double>& reference, Deviation kind)
{
    // Points are matched by index, so both vectors must lie on the same grid by now.
    if (measured.size() != reference.size())
        return QVector<double>();
    QVector<double> result(measured.size());
    for (int i = 0; i < measured.size(); ++i) {
        // For 0.11 against 0.10 the difference is 0.01, which gives -40 dB, and the quotient is
        // 1.1, which gives about 0.83 dB. Equal values give minus infinity as a difference and 0
        // dB as a quotient.
        const double x = kind == Deviation::Difference ? measured[i] - reference[i] : measured[i] / reference[i];
        result[i] = 20.0 * std::log10(std::abs(x));
    }
    return result;
}

} // namespace

DutAcm::DutAcm(QSharedPointer<BaseAcmData> data)
    : AcmModuleTemplate(std::move(data))
{
    const QString names[] = {kReflection, kTransmission};
    for (const QString& name : names)
        addPlot(name);
    // The plots must exist before they are configured, because the pointer from plot(name) is used
    // unchecked.
    for (const QString& name : names)
        plot(name)->setRowsEnabled(false);
    for (const QString& name : names)
        plot(name)->setUncertaintyKey(name);
    for (const QString& name : names)
        plot(name)->setResultName(QStringLiteral("result_") + name);
}

// The order of the ports counts: (0, 1) and (1, 0) are two records. A match is refilled in place,
// so a list never holds a pair twice; isConsistent depends on that when it compares sizes.
void DutAcm::store(QVector<DutLinParameters>& list, int sourcePort, int receiverPort, const QVariantMap& map)
{
    for (DutLinParameters& record : list) {
        if (record.sourcePort == sourcePort && record.receiverPort == receiverPort) {
            record.fill(map);
            return;
        }
    }
    DutLinParameters record;
    record.sourcePort = sourcePort;
    record.receiverPort = receiverPort;
    record.fill(map);
    list.append(record);
}

// The result points into the list and is valid only until the list is changed.
const DutLinParameters* DutAcm::find(const QVector<DutLinParameters>& list, int sourcePort, int receiverPort)
{
    for (const DutLinParameters& record : list) {
        if (record.sourcePort == sourcePort && record.receiverPort == receiverPort)
            return &record;
    }
    return nullptr;
}

void DutAcm::setReferenceDutLinParameters(int sourcePort, int receiverPort, const QVariantMap& linDutParameters)
{
    store(referenceParameters, sourcePort, receiverPort, linDutParameters);
}

void DutAcm::setMeasurementedDutLinParameters(int sourcePort, int receiverPort, const QVariantMap& linDutParameters)
{
    store(measuredParameters, sourcePort, receiverPort, linDutParameters);
}

// Two empty lists count as consistent; the calculation then draws nothing and returns true.
bool DutAcm::isConsistent() const
{
    for (const DutLinParameters& record : referenceParameters) {
        if (!record.isUsable())
            return false;
    }
    for (const DutLinParameters& record : measuredParameters) {
        if (!record.isUsable())
            return false;
    }
    // With unique pairs in both lists, equal sizes plus a measured partner for every reference
    // mean that the pairs match one to one.
    if (referenceParameters.size() != measuredParameters.size())
        return false;
    for (const DutLinParameters& reference : referenceParameters) {
        // The measured grid must lie inside the reference grid, so that references are
        // interpolated and never extended. Only the end points are compared, which presumes
        // ascending grids: a reference from 1 to 9 GHz accepts 2 to 8 GHz and refuses 0.5 to 8
        // GHz. The negated comparisons also refuse NaN.
        const DutLinParameters* measured = find(measuredParameters, reference.sourcePort, reference.receiverPort);
        // Usable records hold at least one point.
        if (!measured || !(reference.frequency.first() <= measured->frequency.first())
            || !(measured->frequency.last() <= reference.frequency.last()))
            return false;
    }
    return true;
}

bool DutAcm::calculateDutAcmParameters()
{
    if (!isConsistent()) {
        qWarning() << "DutAcm::setMeasurementedDutLinParameters: measuremented or reference dut parameters is not valid";
        clear();
        return false;
    }

    BaseAcmPlotData* reflection = plot(kReflection);
    BaseAcmPlotData* transmission = plot(kTransmission);
    for (const DutLinParameters& measured : measuredParameters) {
        const DutLinParameters* stored = find(referenceParameters, measured.sourcePort, measured.receiverPort);
        if (!stored || !stored->isUsable())
            return false;
        // Works on a copy, so the stored reference keeps its own grid and a later measurement is
        // interpolated from the original points.
        DutLinParameters reference = *stored;
        if (!VNAMath::isEqualVectors(reference.frequency, measured.frequency)) {
            for (QVector<double>* v : {&reference.S11amp, &reference.S21amp, &reference.S12amp, &reference.S22amp})
                *v = VNAMath::InterpolateVector(reference.frequency, *v, measured.frequency);
            // Replaced only after all four magnitudes are converted, since each interpolation
            // still needs the old grid.
            reference.frequency = measured.frequency;
        }
        // The source port's trace takes S11 and S21, the receiver port's trace S22 and S12: for
        // the pair (0, 1), S11 is drawn on trace 0 and S22 on trace 1.
        reflection->setData(measured.sourcePort, deviation(measured.S11amp, reference.S11amp, Deviation::Difference));
        reflection->setData(measured.receiverPort, deviation(measured.S22amp, reference.S22amp, Deviation::Difference));
        transmission->setData(measured.sourcePort, deviation(measured.S21amp, reference.S21amp, Deviation::Quotient));
        transmission->setData(measured.receiverPort, deviation(measured.S12amp, reference.S12amp, Deviation::Quotient));
    }
    return true;
}

void DutAcm::clear()
{
    referenceParameters.clear();
    measuredParameters.clear();
    AcmModuleTemplate::clear();
}
