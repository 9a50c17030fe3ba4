#ifndef VNAMATH_H
#define VNAMATH_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <complex>
#include <vector>

class AttenuatorUncertainty;
class BandColumns;
class BandTable;
class Bands;
class CalKitBands;
class DeviceLimit;

// Stateless numeric functions shared by the computations, the viewers and the loaders.
//
// Data shapes:
// - value list: a QVariantList of numbers; an element that is not a number reads as 0;
// - interleaved complex list: [re0, im0, re1, im1, ...], of even length;
// - point list: a QVariantList of [frequency, value] lists, ascending in frequency;
// - band rows: a QVariantList of [start, stop, value, ...] lists.
// Frequencies carry no unit: every frequency of one call is in the same unit. Phases are
// in degrees unless a function says radians.
//
// Band rows hold a frequency f when start < f <= stop; the first row also when f = start,
// so rows that meet at a boundary give the boundary to the lower row.
//
// Grids: every interpolating function reads a grid the same way (gridValue): the first
// value below the grid, the last above it, linear interpolation inside. Functions that
// evaluate a list of frequencies resume the segment search where the previous frequency
// was found and search from the start again for a frequency below that segment.
// An empty grid gives NaN for every frequency to evaluate; a one-point grid gives its
// value everywhere.
// The store's arrays (ModelStore.h): numbers, and rows of numbers for point lists and band
// rows.
using Numbers = std::vector<double>;
using NumberRows = std::vector<Numbers>;

namespace VNAMath {

// The one exception type of the computations: thrown by value, before any result is
// built, on inputs that cannot be computed (mismatched lengths, an odd-length complex
// list, a zero-width interval). Only the model's update catches it.
class Exception
{
public:
    explicit Exception(const QString& message) : m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

using ComplexVector = QVector<std::complex<double>>;

// ---- Frequency grids, bands and interpolation -----------------------------------------

// How a grid look-up treats a segment whose two frequencies are equal.
enum class EqualSegments { Tried, Skipped };

// The value at f on the grid g with values y (n points), searching segments from
// searchStart on (from 0 again when none of them holds f); searchStart becomes the
// segment that gave the result. A frequency no segment holds gives 0.
double gridValue(const double* g, const double* y, int n, double f, int& searchStart,
                 EqualSegments equalSegments);

// The straight line through (x1, y1) and (x2, y2) at x; throws when x1 = x2.
double interpolateDoubleValue(double x, double x1, double x2, double y1, double y2);

// base_data (on base_freq) at every frequency of new_freq; throws when base_freq and
// base_data differ in length.
QVector<double> InterpolateVector(const QVector<double>& base_freq, const QVector<double>& base_data,
                                  const QVector<double>& new_freq);
QVariantList VecotForNewFreq(const QVariantList& base_freq, const QVariantList& base_data,
                             const QVariantList& new_freq);

// The value of the point list at f; segments of two equal frequencies are skipped.
double valueAtFrequency(double f, const QVariantList& points);

// The point list read at every frequency; the scaled form multiplies each value by k, the
// band-floor form raises each value to the floor of the first band row holding its
// frequency (see applyBandFloor for the floor and mode).
QVariantList interpolatePoints(const QVariantList& points, const QVariantList& frequencies);
QVariantList interpolatePointsScaled(const QVariantList& points, const QVariantList& frequencies,
                                     double k);
QVariantList interpolatePointsWithBandFloor(const QVariantList& points, const QVariantList& frequencies,
                                            const QVariantList& bands, int mode);

// The point list [new frequency, value] of base_data read at new_freq; a frequency that
// cannot be resolved gives no point. Throws when base_freq and base_data differ in length.
QVariantList CreateLimitForNewFreq(const QVariantList& base_freq, const QVariantList& base_data,
                                   const QVariantList& new_freq);

// Appends to outFrequency/outData the points of frequency/data inside the band
// [start, stop] and returns how many it appended. The lower edge is open when the first
// frequency of the list lies below start; the walk ends at the first point above stop.
// Throws when frequency and data differ in length.
int FindPointsInBand(double start, double stop, const QVariantList& frequency,
                     const QVariantList& data, QVariantList& outFrequency, QVariantList& outData);

// A copy of values in which each value whose frequency lies in a band row
// [start, stop, floor] is raised to the floor: +floor for mode > 2 (read unsigned),
// -floor otherwise. Every row holding the frequency applies.
QVariantList applyBandFloor(const QVariantList& values, const QVariantList& frequencies,
                            const QVariantList& bands, int mode);

// A copy of points in which each value grows by the term of the first band row
// [start, stop, term] holding its frequency, times factor.
QVariantList addBandTermToPoints(const QVariantList& points, const QVariantList& bands, double factor);

// A copy of points with every value multiplied by k.
QVariantList scalePointValues(const QVariantList& points, double k);

// The forms on the store's arrays: the same results as the variant forms of the same
// numbers (a row's missing cells read as 0).
Numbers interpolatePointsScaled(const NumberRows& points, const Numbers& frequencies, double k);
Numbers applyBandFloor(const Numbers& values, const Numbers& frequencies, const NumberRows& bands, int mode);

// ---- Conversions ----------------------------------------------------------------------

QVector<double> VariantListToVector(const QVariantList& list);
QVariantList VectorToVariantList(const QVector<double>& vector);
// The one boxing of the store's and the viewers' numbers for a page.
QVariantList NumbersToVariantList(const Numbers& values);
QVariantList StringListToVariantList(const QStringList& list);
QVariantList DoubleListToVariantList(const QList<double>& list);
// Throws on an odd length.
ComplexVector VariantListToComplexVector(const QVariantList& list);
QVariantList ComplexVectorToVariantList(const ComplexVector& vector);
// Pairs re and im up to the shorter of the two.
ComplexVector ComplexVectorFromReIm(const QVector<double>& re, const QVector<double>& im);
// 20·log10 of the magnitude (minus infinity for 0).
QVector<double> ComplexVectorToDb(const ComplexVector& vector);
QVariantList complexToDbList(const ComplexVector& vector);
// [[x0, y0], [x1, y1], ...] with the elements as they are; empty when x and y differ in length.
QVariantList pairsToVariant(const QVariantList& x, const QVariantList& y);

// ---- Arithmetic -----------------------------------------------------------------------

QVector<double> multiplyVector(const QVector<double>& v, double k);
QVector<double> addConstant(const QVector<double>& v, double x);
// a + b and a - b over the length of b (cut to a when a is shorter).
QVector<double> addVectors(const QVector<double>& a, const QVector<double>& b);
QVector<double> subtractVectors(const QVector<double>& a, const QVector<double>& b);
// vectorL - vectorR; throws when the lengths differ.
QVector<double> DifferenceTwoVectors(const QVector<double>& vectorL, const QVector<double>& vectorR);
QVariantList multiplyList(const QVariantList& list, double k);
Numbers multiplyNumbers(const Numbers& values, double k);
// a - b up to the shorter list.
QVariantList differenceLists(const QVariantList& a, const QVariantList& b);

// ---- Validity -------------------------------------------------------------------------

bool isValidValue(double value);
// False at the first element that is not a finite number, with "Invalid vector detected"
// in the debug log; an empty vector is valid.
bool isValidVector(const QVector<double>& vector);
bool isValidNumbers(const Numbers& vector);
bool isValidComplex(const std::complex<double>& value);
bool isValidComplexVector(const ComplexVector& vector);
// Equal lengths and |a - b|·10^12 <= min(|a|, |b|) for every element.
bool isEqualVectors(const QVector<double>& a, const QVector<double>& b);

// ---- Phase ----------------------------------------------------------------------------

// Running offset: a jump of more than half a turn between neighbouring inputs moves the
// offset by a turn; a jump of exactly half a turn is left alone.
QVector<double> unwrapPhaseDeg(const QVector<double>& phase);
QVector<double> unwrapPhaseRad(const QVector<double>& phase);
// As unwrapPhaseDeg; the first element is copied as it is.
QVariantList unwrapPhaseListDeg(const QVariantList& phase);
// Into [-180, 180].
QVector<double> wrapPhaseDeg(const QVector<double>& phase);
QVariantList wrapPhaseListDeg(const QVariantList& phase);
// Cumulative correction of jumps of at least pi (radians).
QVector<double> unwrap(const QVector<double>& phase);


// ---- Measurement error and limit formulas ---------------------------------------------
// Error terms are linear magnitudes inside the formulas; S-parameter lists are in dB.
// Kit rows [start, stop, value] give terms in dB and only ever worsen a term: a match or
// directivity term t becomes 10^(-value/20) when -20·log10(t) > value, a tracking term
// becomes 1 - 10^(-value/20) when value > -20·log10(1 - t), for every kit row holding the
// frequency (first row closed), in row order.
// A per-point argument shorter than the list that sets the result length reads as NaN
// past its end.

// Worst-case transmission error of a device with linear |s11|, |s22|, |s21|:
// x = tracking + sourceMatch·s11 + loadMatch·s22 + isolation/s21; mode 1 gives
// base - 20·log10(1 - x) (dB), any other mode base + asin(x) (degrees).
double transmissionError(int mode, double s11, double s22, double s21, double tracking, double sourceMatch,
                         double loadMatch, double isolation, double base);
// Worst-case reflection error at |Γ| = gamma: h = gamma·(gamma·es + er) + ed; mode 1 gives
// base + h (linear), any other mode base + asin(h/gamma) (degrees).
double reflectionError(int mode, double gamma, double ed, double es, double er, double base);

// Per point of s21 (dB lists): the start value (s21, or 0 with mode 0) plus factor times
// the transmission error of the first band row [start, stop, tracking, sourceMatch,
// loadMatch, isolation, base] holding the frequency; no row: the start value.
QVariantList transmissionLimits(const QVariantList& frequency, const QVariantList& s21, const QVariantList& bands,
                                const QVariantList& s11, const QVariantList& s22, int mode, double factor);
// As transmissionLimits, with the band terms worsened by the kit rows (source, load,
// tracking), the isolation scaled by the first scale row [start, stop, n, x, y] holding the
// frequency by 10^((10·log10(x) - y)/20), and the largest extra row [start, stop, value]
// holding the frequency (closed rows) added as a root sum of squares (in dB: of the linear
// deviations), also where no band row holds the frequency.
QVariantList transmissionLimitsWithCalKit(const QVariantList& frequency, const QVariantList& s21,
                                          const QVariantList& bands, const QVariantList& extra,
                                          const QVariantList& s11, const QVariantList& s22,
                                          const QVariantList& scale, const QVariantList& source,
                                          const QVariantList& load, const QVariantList& tracking, int mode,
                                          double factor);
// Per limit (dB): the power sum of the limit and the largest -value of the rows
// [start, stop, value] holding its frequency (closed rows); the limit itself without a row.
QVariantList CreateLimitsOfLimAndCorrect(const QVariantList& frequency, const QVariantList& limits,
                                         const QVariantList& bands);
// Per limit (dB of a tracking term): the limit combined with the smallest -value of the
// rows holding its frequency as -20·log10(1 - sqrt((1 - 10^(lim/20))² + (1 - 10^(M/20))²));
// a result that is not finite is logged and kept.
QVariantList CreateLimistOfLimAndCorrectErEt(const QVariantList& frequency, const QVariantList& limits,
                                             const QVariantList& bands);
Numbers CreateLimitsOfLimAndCorrect(const Numbers& frequency, const Numbers& limits, const NumberRows& bands);
Numbers CreateLimistOfLimAndCorrectErEt(const Numbers& frequency, const Numbers& limits, const NumberRows& bands);

// Per grid point (s21, s11, s22 in dB): the transmission error from the residual terms at
// the frequency, the isolation scaled by the noise factor of the point's power and IF
// bandwidth, the terms worsened by the kit, and the attenuator's magnitude (mode 1) or
// phase (other modes) uncertainty added; NaN at points outside every band of `bands`.
QVector<double> calcTransmissionErrorVector(const QVector<double>& frequency, const QVector<double>& s21, int mode,
                                            const Bands& bands, const DeviceLimit& pointSettings,
                                            const BandColumns& terms, const CalKitBands& kit,
                                            const QVector<double>& s11, const QVector<double>& s22,
                                            const AttenuatorUncertainty& extra);
// Per grid point with linear |Γ| actual: the reflection error from the residual terms at
// the frequency worsened by the kit, linear (kind 1) or in degrees (other kinds), with
// extra's value added as a root sum of squares (kind 2: turned into degrees first). NaN
// outside every band of `bands`, and below `threshold` unless kind is 1 and flag is not 1.
QVector<double> CalcReflectionErrorDB(const QVector<double>& frequency, const QVector<double>& actual, int kind,
                                      int flag, const Bands& bands, const BandColumns& terms, const CalKitBands& kit,
                                      const BandTable& extra, double threshold);

// ---- Uncertainty budgets --------------------------------------------------------------
// Expanded uncertainties (coverage factor 2) as linear magnitudes, from contributions in
// dB: the root sum of squares of the standard uncertainties, doubled. A contribution x
// enters as the deviation L(x) = 1 - 10^(-x/20) or the level P(x) = 10^(-x/20). Each
// function first logs one debug line per argument.

// mg: the measured transmission in dB; then linearity, isolation, trace noise, cable,
// ambient conditions, connector repeatability, source match, load match, tracking.
double calcUncLowTransmission(double mg, double linear, double isolation, double tracenoise, double cable,
                              double ambient, double conrep, double es, double el, double et);
// mg: the measured reflection in dB; then directivity, source match, reflection tracking,
// ambient conditions, system and connector repeatability.
double calcUncLowReflection(double mg, double ed, double es, double er, double ambient, double sysrep,
                            double conrep);
// The same budget as calcUncLowReflection, logged under its own name.
double calcUncHighReflection(double mg, double ed, double es, double er, double ambient, double sysrep,
                             double conrep);

// ---- Complex residual ratios ----------------------------------------------------------
// Interleaved complex lists in, 20·log10 of the magnitude per point out, over the shortest
// argument; every argument is converted (and an odd length thrown) before any value. The
// forms on numbers write into `out` and reuse its storage (out must not be an argument).

// (a - b) / c, with 1e-10 added to the real part (equal terms give -200 dB).
QVariantList residualRatioDb(const QVariantList& a, const QVariantList& b, const QVariantList& c);
// b / a.
QVariantList ratioDb(const QVariantList& a, const QVariantList& b);
// b / a - 1.
QVariantList ratioMinusOneDb(const QVariantList& a, const QVariantList& b);
// a - b, with 1e-10 added to the real part.
QVariantList differenceDb(const QVariantList& a, const QVariantList& b);
void residualRatioDb(const Numbers& a, const Numbers& b, const Numbers& c, Numbers& out);
void ratioDb(const Numbers& a, const Numbers& b, Numbers& out);
void ratioMinusOneDb(const Numbers& a, const Numbers& b, Numbers& out);
void differenceDb(const Numbers& a, const Numbers& b, Numbers& out);
// |a| per point.
void magnitudeDb(const Numbers& a, Numbers& out);

// ---- Verdict maps ---------------------------------------------------------------------
// A verdict map holds the worst point of a trace: "k" (the margin, positive beyond the
// limit), "res", "freq", "low", "ref" (ValidHiRefLowLimit only), "hi" and "ver" (true:
// pass). The worst point is the first with the strictly greatest margin. Empty data give
// the function's keys, each null. A point whose margin is not a number (a NaN value or
// limit) cannot be judged: it never becomes the worst point, and it turns a pass into a
// null "ver" (a fail stays a fail); with no point judged, "k" is NaN and "ver" null.

// "port", "res", "freq", "low", "ref", "hi", "ver", each null.
QVariantMap emptyVerdictMap();
// Margin data - limit; a value on the limit passes.
QVariantMap ValidHiLimit(const QVariantList& limits, const QVariantList& frequency, const QVariantList& data);
// ValidHiLimit against the limit points carried onto the frequencies.
QVariantMap ValidHiLimitBand(const QVariantList& limitPoints, const QVariantList& frequency,
                             const QVariantList& data);
// The sign of the value picks the limit: data - hi for data >= 0, low - data below 0.
// A limit list shorter than frequency reads as NaN past its end.
QVariantMap ValidHiLowLimit(const QVariantList& hi, const QVariantList& low, const QVariantList& frequency,
                            const QVariantList& data);
// ValidHiLimit and ValidHiLowLimit of some points of the lists (indices, in order): the map
// the lists of those points alone would give, without copying them. An index outside
// frequency or data (or, for ValidHiLimit, the limits) throws the length message.
QVariantMap ValidHiLimit(const QVariantList& limits, const QVariantList& frequency, const QVariantList& data,
                         const QVector<int>& points);
QVariantMap ValidHiLowLimit(const QVariantList& hi, const QVariantList& low, const QVariantList& frequency,
                            const QVariantList& data, const QVector<int>& points);
// The same on the store's arrays ("res", "freq", "hi", "low" as numbers).
QVariantMap ValidHiLimit(const Numbers& limits, const Numbers& frequency, const Numbers& data,
                         const QVector<int>& points);
QVariantMap ValidHiLowLimit(const Numbers& hi, const Numbers& low, const Numbers& frequency, const Numbers& data,
                            const QVector<int>& points);
// What ValidHiLimitBand judges against, for ValidHiLimit over the same points of any trace:
// the limit points read at the points' frequencies in their order, written into `limits`
// (sized to frequency) at those points; other elements are left as they are.
void limitsAtPoints(const NumberRows& limitPoints, const Numbers& frequency, const QVector<int>& points,
                    Numbers& limits);
// The points from start (excluded when strictStart is not 0) up to stop, judged against the
// nearer active limit around the reference (0 for an empty limRef); "res", "low" and "hi"
// relative to the reference. Without a point to judge, "k" stays -9e20 and "ver" is null.
QVariantMap ValidHiRefLowLimit(double start, double stop, int strictStart, const QVariantList& limLow,
                               const QVariantList& limRef, const QVariantList& limHi, const QVariantList& frequency,
                               const QVariantList& data);

// The worst of the verdict maps of several ports or paths of one band: the first with the
// strictly greatest "k" among those with a number there (the first map when none has). A
// map that could not be judged ("ver" null) leaves the band without a verdict unless the
// worst map fails. An empty list gives an empty map.
QVariantMap worstVerdict(const QList<QVariantMap>& maps);

} // namespace VNAMath

// a[i] / b[i] up to the shorter vector (empty when a is empty).
VNAMath::ComplexVector complexDivide(const VNAMath::ComplexVector& a, const VNAMath::ComplexVector& b);

#endif // VNAMATH_H
