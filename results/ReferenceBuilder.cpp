/*
 * Resamples the lists of a reference file and packs them into one of three reference structures.
 * Each builder first has checkLengths test all its lists together, then sends them one by one
 * through onGrid, phases by way of phaseOnGrid. The object holds just copies of the two frequency
 * axes and its methods are const, so one builder can make several references in any order.
 */
#include "ReferenceBuilder.h"

#include "VNAMath.h"

#include <QDebug>

#include <cmath>

ReferenceBuilder::ReferenceBuilder(const QVector<double>& fileFrequency, const QVector<double>& grid)
    : m_fileFrequency(fileFrequency)
    , m_grid(grid)
{
}

void ReferenceBuilder::checkLengths(std::initializer_list<const QVector<double>*> lists) const
{
    // The same text as the interpolation's own check, raised before the first field is built.
    // Without frequencies nothing is interpolated (see hasS11), so there is nothing to check.
    if (m_fileFrequency.isEmpty())
        return;
    for (const QVector<double>* list : lists) {
        // Empty lists pass: they stand for a parameter the file does not have, so an attenuator
        // with S11 alone can still be built.
        if (!list->isEmpty() && list->size() != m_fileFrequency.size())
            throw VNAMath::Exception(QStringLiteral("InterpolateVector: Error length base_freq or base_data."));
    }
}

bool ReferenceBuilder::hasS11(const char* operation, const QVector<double>& mg, const QVector<double>& ph) const
{
    // Magnitude and phase are needed together. With one of them missing the callers skip both, so
    // a reference does not carry half an S11.
    if (!m_fileFrequency.isEmpty() && !mg.isEmpty() && !ph.isEmpty())
        return true;
    qWarning().noquote() << QStringLiteral("ReferenceBuilder::%1(): no frequencies or no S11 data in the "
                                           "reference; it stays unloaded.")
                                .arg(QLatin1String(operation));
    return false;
}

QVector<double> ReferenceBuilder::onGrid(const QVector<double>& values) const
{
    if (values.isEmpty() || m_fileFrequency.isEmpty())
        return {};
    return VNAMath::InterpolateVector(m_fileFrequency, values, m_grid);
}

ReferenceBuilder::Phase ReferenceBuilder::phaseOnGrid(const QVector<double>& degrees) const
{
    Phase phase;
    // Unwrapping must come before the interpolation. Between file values 170 and -170 a grid point
    // three quarters of the way gets 185 here, wrapped to -175 below; interpolating the raw values
    // would give -85.
    phase.unwrapped = onGrid(VNAMath::unwrapPhaseDeg(degrees));
    phase.wrapped = VNAMath::wrapPhaseDeg(phase.unwrapped);
    return phase;
}

AttenuatorReference ReferenceBuilder::attenuator(const QVector<double>& s11mg, const QVector<double>& s11ph,
                                                 const QVector<double>& s21mg, const QVector<double>& s21ph,
                                                 const QVector<double>& s12mg, const QVector<double>& s12ph,
                                                 const QVector<double>& s22mg, const QVector<double>& s22ph) const
{
    checkLengths({&s11mg, &s11ph, &s21mg, &s21ph, &s12mg, &s12ph, &s22mg, &s22ph});
    AttenuatorReference r;
    if (hasS11("attenuator", s11mg, s11ph)) {
        r.s11Mg = onGrid(s11mg);
        r.s11MgLin.resize(r.s11Mg.size());
        // Derived from the dB values already on the grid, so both magnitudes agree at each grid
        // point: -20 dB gives 0.1. Interpolating linear file values instead would give slightly
        // different numbers between file points.
        for (int i = 0; i < r.s11Mg.size(); ++i)
            r.s11MgLin[i] = std::pow(10.0, r.s11Mg[i] / 20.0);
        const Phase p = phaseOnGrid(s11ph);
        r.s11Ph = p.wrapped;
        r.s11PhTurn = p.unwrapped;
    }
    // Unlike S11, these parameters are optional and get no warning, and magnitude and phase are
    // handled independently: one field can be filled while the other stays empty.
    const auto fill = [this](const QVector<double>& mg, const QVector<double>& ph, QVector<double>& mgField,
                             QVector<double>& phField, QVector<double>& turnField) {
        mgField = onGrid(mg);
        const Phase p = phaseOnGrid(ph);
        phField = p.wrapped;
        turnField = p.unwrapped;
    };
    fill(s21mg, s21ph, r.s21Mg, r.s21Ph, r.s21PhTurn);
    fill(s12mg, s12ph, r.s12Mg, r.s12Ph, r.s12PhTurn);
    fill(s22mg, s22ph, r.s22Mg, r.s22Ph, r.s22PhTurn);
    return r;
}

AdapterSParameters ReferenceBuilder::adapter(const QVector<double>& s11re, const QVector<double>& s11im,
                                             const QVector<double>& s21re, const QVector<double>& s21im,
                                             const QVector<double>& s12re, const QVector<double>& s12im,
                                             const QVector<double>& s22re, const QVector<double>& s22im) const
{
    checkLengths({&s11re, &s11im, &s21re, &s21im, &s12re, &s12im, &s22re, &s22im});
    if (m_fileFrequency.isEmpty() && !m_grid.isEmpty())
        qWarning("ReferenceBuilder::adapter(): no frequencies in the adapter's data; it stays unloaded.");
    // ComplexVectorFromReIm pairs up to the shorter list, so an empty part empties the pair.
    AdapterSParameters a;
    // Real and imaginary parts are interpolated separately, so between two file points the value
    // moves along a straight line in the complex plane. Halfway from 1 to i it is 0.5 + 0.5i, with
    // magnitude 0.707.
    a.S11 = VNAMath::ComplexVectorFromReIm(onGrid(s11re), onGrid(s11im));
    a.S21 = VNAMath::ComplexVectorFromReIm(onGrid(s21re), onGrid(s21im));
    a.S12 = VNAMath::ComplexVectorFromReIm(onGrid(s12re), onGrid(s12im));
    a.S22 = VNAMath::ComplexVectorFromReIm(onGrid(s22re), onGrid(s22im));
    return a;
}

ShortReference ReferenceBuilder::shortReference(const QVector<double>& mg, const QVector<double>& ph) const
{
    checkLengths({&mg, &ph});
    ShortReference r;
    if (hasS11("shortReference", mg, ph)) {
        r.mg = onGrid(mg);
        const Phase p = phaseOnGrid(ph);
        r.ph = p.wrapped;
        r.phTurn = p.unwrapped;
    }
    // Only the dB magnitude is built here. The flag marks the linear one as not yet derived from
    // it, and it is set even when the S11 fields stayed empty.
    r.mgLinStale = true;
    return r;
}
