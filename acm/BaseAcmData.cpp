#include "BaseAcmData.h"

#include "VNATableResultV2.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace {

using Complex = std::complex<double>;
using ComplexVector = SOLT2ErrorTerms::ComplexVector;

// Where each member of a calibration record goes in a term map.
struct TermSlot
{
    ComplexVector SOLT2ErrorTerms::*member;
    const char* term;
    int direction;
};

const TermSlot kSlots[] = {
    {&SOLT2ErrorTerms::EDF, "ED", 0}, {&SOLT2ErrorTerms::ESF, "ES", 0}, {&SOLT2ErrorTerms::ELF, "EL", 0},
    {&SOLT2ErrorTerms::ERF, "ER", 0}, {&SOLT2ErrorTerms::ETF, "ET", 0}, {&SOLT2ErrorTerms::EDR, "ED", 1},
    {&SOLT2ErrorTerms::ESR, "ES", 1}, {&SOLT2ErrorTerms::ELR, "EL", 1}, {&SOLT2ErrorTerms::ERR, "ER", 1},
    {&SOLT2ErrorTerms::ETR, "ET", 1},
};

// The stability search starts below any dB value a comparison can give.
const double kWorstStart = -1e101;
const double kDegreesPerRadian = 57.29577951308232;
// Added to the real part of every residual term, so that an exact zero reads -200 dB.
const Complex kShift(1e-10, 0.0);

// 20·log10|z|. The squared magnitude spares hypot where it neither overflows nor
// underflows; elsewhere hypot keeps the exact magnitude.
double db(const Complex& z)
{
    const double norm = z.real() * z.real() + z.imag() * z.imag();
    if (norm >= std::numeric_limits<double>::min() && norm <= std::numeric_limits<double>::max())
        return 10.0 * std::log10(norm);
    return 20.0 * std::log10(std::hypot(z.real(), z.imag()));
}

} // namespace

BaseAcmData::BaseAcmData()
    : QObject(nullptr)
{
}

BaseAcmData::~BaseAcmData() = default;

void BaseAcmData::clear()
{
    calibrations.clear();
    if (resultTable)
        resultTable->clear();
}

bool BaseAcmData::isStored(int key, int num) const
{
    return !calibrations.isNull(key, num);
}

namespace {

// The residual terms of calibration B against calibration A, point by point: `sink(i, v)`
// gets the ten terms of point i in the order of kSlots. Points up to the shortest of the
// twenty vectors are computed; later points of A's grid get NaN terms.
template<typename Sink>
void compareTerms(const SOLT2ErrorTerms& A, const SOLT2ErrorTerms& B, Sink&& sink)
{
    const int n = A.EDF.size();
    int complete = n;
    for (const TermSlot& slot : kSlots)
        complete = std::min({complete, int((A.*slot.member).size()), int((B.*slot.member).size())});

    const Complex one(1.0, 0.0);
    const Complex nan(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
    const Complex *edfA = A.EDF.constData(), *esfA = A.ESF.constData(), *elfA = A.ELF.constData(),
                  *erfA = A.ERF.constData(), *etfA = A.ETF.constData(), *edrA = A.EDR.constData(),
                  *esrA = A.ESR.constData(), *elrA = A.ELR.constData(), *errA = A.ERR.constData(),
                  *etrA = A.ETR.constData();
    const Complex *edfB = B.EDF.constData(), *esfB = B.ESF.constData(), *elfB = B.ELF.constData(),
                  *erfB = B.ERF.constData(), *etfB = B.ETF.constData(), *edrB = B.EDR.constData(),
                  *esrB = B.ESR.constData(), *elrB = B.ELR.constData(), *errB = B.ERR.constData(),
                  *etrB = B.ETR.constData();

    Complex v[10];
    for (int i = 0; i < complete; ++i) {
        // Reciprocals taken once serve the differences; the tracking ratios are true
        // quotients, so that equal calibrations give exactly 1 and exact zeros.
        const Complex invErfA = one / erfA[i];
        const Complex invErrA = one / errA[i];
        const Complex d1 = one - esfA[i] * (edfA[i] - edfB[i]) * invErfA;
        const Complex d2 = one - esrA[i] * (edrA[i] - edrB[i]) * invErrA;
        const Complex invD1 = one / d1;
        const Complex invD2 = one / d2;
        const Complex rf = erfB[i] / erfA[i];
        const Complex rr = errB[i] / errA[i];
        const Complex x = (elfB[i] - esrB[i]) / (edrB[i] * (elfB[i] - esrB[i]) + errB[i]);
        const Complex y = (elrB[i] - esfB[i]) / (edfB[i] * (elrB[i] - esfB[i]) + erfB[i]);

        v[0] = (edfB[i] - edfA[i]) * invErfA * invD1 + kShift;
        v[1] = esfB[i] - esfA[i] * rf * invD1 + kShift;
        v[2] = elfB[i] - elfA[i] * rr * invD2 + kShift;
        v[3] = rf * invD1 * invD1 + kShift;
        v[4] = (etfB[i] / etfA[i]) * ((one - edrB[i] * x) / (one - edrA[i] * x)) * invD2 * invD1 + kShift;
        v[5] = (edrB[i] - edrA[i]) * invErrA * invD2 + kShift;
        v[6] = esrB[i] - esrA[i] * rr * invD2 + kShift;
        v[7] = elrB[i] - rf * elrA[i] * invD1 + kShift;
        v[8] = rr * invD2 * invD2 + kShift;
        v[9] = (etrB[i] / etrA[i]) * ((one - y * edfB[i]) / (one - y * edfA[i])) * invD2 * invD1 + kShift;
        sink(i, v);
    }
    std::fill(std::begin(v), std::end(v), nan);
    for (int i = complete; i < n; ++i)
        sink(i, v);
}

} // namespace

SOLT2ErrorTerms BaseAcmData::compareCalibrations(int key, int a, int b) const
{
    const SOLT2ErrorTerms A = calibrations.value(key, a);
    const SOLT2ErrorTerms B = calibrations.value(key, b);
    const int n = A.EDF.size();
    SOLT2ErrorTerms R;
    Complex* out[10];
    for (int k = 0; k < 10; ++k) {
        ComplexVector& member = R.*kSlots[k].member;
        member.resize(n);
        out[k] = member.data();
    }
    compareTerms(A, B, [&out](int i, const Complex* v) {
        for (int k = 0; k < 10; ++k)
            out[k][i] = v[k];
    });
    return R;
}

AcmTermMap BaseAcmData::compareCalibrationsDb(int key, int a, int b) const
{
    const SOLT2ErrorTerms A = calibrations.value(key, a);
    const SOLT2ErrorTerms B = calibrations.value(key, b);
    const int n = A.EDF.size();
    // Straight to dB: the complex terms of a pair are never stored whole.
    QVector<double> curves[10];
    double* out[10];
    for (int k = 0; k < 10; ++k) {
        curves[k].resize(n);
        out[k] = curves[k].data();
    }
    compareTerms(A, B, [&out](int i, const Complex* v) {
        for (int k = 0; k < 10; ++k)
            out[k][i] = db(v[k]);
    });
    AcmTermMap result;
    for (int k = 0; k < 10; ++k)
        result[QLatin1String(kSlots[k].term)][kSlots[k].direction] = curves[k];
    return result;
}

QVector<AcmTermMap> BaseAcmData::infoCompData(int key) const
{
    QVector<AcmTermMap> pairs;
    for (int a = 1; a < count_meas; ++a) {
        if (!isStored(key, a))
            continue;
        for (int b = a + 1; b <= count_meas; ++b) {
            if (isStored(key, b))
                pairs.append(compareCalibrationsDb(key, a, b));
        }
    }
    return pairs;
}

AcmTermMap BaseAcmData::stabilityData(int key) const
{
    return worstOfPairs(infoCompData(key));
}

AcmTermMap BaseAcmData::worstOfPairs(const QVector<AcmTermMap>& pairs)
{
    AcmTermMap result;
    if (pairs.isEmpty())
        return result;
    const int n = pairs.first().value(QStringLiteral("ED")).value(0).size();

    for (const TermSlot& slot : kSlots) {
        const QString term = QLatin1String(slot.term);
        // Directivity and source match are worst when greatest; tracking and load match
        // when farthest from 0 dB in either direction.
        const bool signedSearch = term == QLatin1String("ED") || term == QLatin1String("ES");
        QVector<const QVector<double>*> curves;
        curves.reserve(pairs.size());
        for (const AcmTermMap& pair : pairs) {
            const auto t = pair.constFind(term);
            const QVector<double>* curve = nullptr;
            if (t != pair.cend()) {
                const auto d = t->constFind(slot.direction);
                if (d != t->cend())
                    curve = &d.value();
            }
            curves.append(curve);
        }

        QVector<double> worst(n);
        for (int j = 0; j < n; ++j) {
            double best = kWorstStart;
            int bestIndex = 0;
            for (int k = 0; k < curves.size(); ++k) {
                const QVector<double>* curve = curves.at(k);
                // A pair without point j is no candidate there.
                if (!curve || j >= curve->size())
                    continue;
                const double value = curve->at(j);
                const double candidate = signedSearch ? value : std::abs(value);
                if (candidate > best) {
                    best = candidate;
                    bestIndex = k;
                }
            }
            const QVector<double>* chosen = curves.at(bestIndex);
            worst[j] = chosen && j < chosen->size() ? chosen->at(j) : std::numeric_limits<double>::quiet_NaN();
        }
        result[term][slot.direction] = worst;
    }
    return result;
}

AcmUncertaintyData BaseAcmData::uncertaintyData(int key, int num) const
{
    AcmUncertaintyData result;
    if (!isStored(key, 0) || !isStored(key, num))
        return result;
    const SOLT2ErrorTerms residual = compareCalibrations(key, num, 0);
    for (const TermSlot& slot : kSlots) {
        const ComplexVector& values = residual.*slot.member;
        QVector<double> magnitude(values.size());
        QVector<double> phase(values.size());
        for (int i = 0; i < values.size(); ++i) {
            magnitude[i] = db(values[i]);
            // +0.0 turns a negative zero into a positive one, so that a negative real axis
            // reads +180 degrees and phases stay in (-180, 180].
            phase[i] = std::atan2(values[i].imag() + 0.0, values[i].real()) * kDegreesPerRadian;
        }
        result.magnitudes[QLatin1String(slot.term)][slot.direction] = magnitude;
        result.phases[QLatin1String(slot.term)][slot.direction] = phase;
    }
    return result;
}
