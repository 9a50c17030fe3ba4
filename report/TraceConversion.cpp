/*
 * Converts trace columns between frequency units and between the three value formats. ConvertAmp
 * and ConvertPhase each compute one half of a value pair, so a full conversion calls both with the
 * same original lists; feeding the result of one into the other would mix two formats. No state is
 * kept between calls.
 */
#include "TraceConversion.h"

#include <cmath>

namespace TraceConversion {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr int DB = 0;
constexpr int MA = 1;
constexpr int RI = 2;

// Hz per unit, by unit code.
constexpr double kUnitHz[] = {0.0, 1.0, 1e3, 1e6, 1e9};

// The length follows `a` alone: surplus elements of `b` are ignored.
template <typename Op>
std::vector<double> pairwise(const std::vector<double>& a, const std::vector<double>& b, Op op)
{
    std::vector<double> out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        out[i] = op(a[i], i < b.size() ? b[i] : 0.0);
    return out;
}

} // namespace

bool isFreqUnit(int unit)
{
    return unit >= 1 && unit <= 4;
}

bool isFormat(int format)
{
    return format >= DB && format <= RI;
}

std::vector<double> ConvertFreq(const std::vector<double>& freq, int fromUnit, int toUnit)
{
    if (!isFreqUnit(fromUnit) || !isFreqUnit(toUnit))
        return {};
    if (fromUnit == toUnit)
        return freq;
    std::vector<double> out(freq.size());
    // Multiplying or dividing by an exact power of ten keeps a kHz value written as 1000
    // exactly 1 MHz, which a single combined factor (1e-3 is not exact) would not.
    if (fromUnit > toUnit) {
        // From MHz (3) to kHz (2) the factor is 1e6 / 1e3 = 1000, so 2.5 becomes 2500.
        const double factor = kUnitHz[fromUnit] / kUnitHz[toUnit];
        for (std::size_t i = 0; i < freq.size(); ++i)
            out[i] = freq[i] * factor;
    } else {
        const double divisor = kUnitHz[toUnit] / kUnitHz[fromUnit];
        for (std::size_t i = 0; i < freq.size(); ++i)
            out[i] = freq[i] / divisor;
    }
    return out;
}

std::vector<double> ConvertAmp(int fromFormat, int toFormat, const std::vector<double>& a,
                               const std::vector<double>& b)
{
    if (!isFormat(fromFormat) || !isFormat(toFormat))
        return {};
    if (fromFormat == toFormat)
        return a;
    // Packs both codes into one number, unique because each lies in 0 to 2: MA to RI is 1 * 3 + 2
    // = 5. Equal codes have already returned above.
    switch (fromFormat * 3 + toFormat) {
    case DB * 3 + MA:
        // Amplitudes take 20 dB per decade: -20 dB gives 0.1. The angle plays no part.
        return pairwise(a, b, [](double x, double) { return std::pow(10.0, x / 20.0); });
    case DB * 3 + RI:
        return pairwise(a, b, [](double x, double y) { return std::pow(10.0, x / 20.0) * std::cos(y * kDegToRad); });
    case MA * 3 + DB:
        // A magnitude of 0 gives minus infinity and a negative one NaN; both go into the result
        // unchanged.
        return pairwise(a, b, [](double x, double) { return 20.0 * std::log10(x); });
    case MA * 3 + RI:
        return pairwise(a, b, [](double x, double y) { return x * std::cos(y * kDegToRad); });
    case RI * 3 + DB:
        return pairwise(a, b, [](double x, double y) { return 20.0 * std::log10(std::sqrt(x * x + y * y)); });
    case RI * 3 + MA:
        // Real 3 and imaginary 4 give the magnitude 5.
        return pairwise(a, b, [](double x, double y) { return std::sqrt(x * x + y * y); });
    }
    return {};
}

std::vector<double> ConvertPhase(int fromFormat, int toFormat, const std::vector<double>& a,
                                 const std::vector<double>& b)
{
    if (!isFormat(fromFormat) || !isFormat(toFormat))
        return {};
    // DB and MA share the same angle, so only conversions to or from RI need computing. pairwise
    // is used instead of returning `b` to bring the result to the length of `a`.
    if (fromFormat == toFormat || (fromFormat != RI && toFormat != RI))
        return pairwise(a, b, [](double, double y) { return y; });
    switch (fromFormat * 3 + toFormat) {
    case DB * 3 + RI:
        return pairwise(a, b, [](double x, double y) { return std::pow(10.0, x / 20.0) * std::sin(y * kDegToRad); });
    case MA * 3 + RI:
        return pairwise(a, b, [](double x, double y) { return x * std::sin(y * kDegToRad); });
    default: // from RI to DB or MA
        // atan2 gives -180 for a negative real part with an imaginary part of -0; the angle
        // is kept in (-180, 180].
        return pairwise(a, b, [](double x, double y) {
            // Real 0 and imaginary 1 give 90 degrees.
            const double angle = std::atan2(y, x) * kRadToDeg;
            return angle == -180.0 ? 180.0 : angle;
        });
    }
}

} // namespace TraceConversion
