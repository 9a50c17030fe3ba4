#pragma once

#include <vector>

// Unit and value-format conversions of trace columns. Files keep their numbers as read; a page
// asks for them in its own frequency unit and value format, and these run on every request.
//
// Frequency units: 1 Hz, 2 kHz, 3 MHz, 4 GHz. Value formats: 0 DB (dB, degrees),
// 1 MA (linear magnitude, degrees), 2 RI (real, imaginary). A value pair travels as two
// lists: `a` the magnitude, dB value or real part, `b` the angle in degrees or the imaginary
// part. Results have the length of `a` (a shorter `b` reads as zeros past its end).
// A code outside these ranges gives an empty list.
namespace TraceConversion {

bool isFreqUnit(int unit);
bool isFormat(int format);

std::vector<double> ConvertFreq(const std::vector<double>& freq, int fromUnit, int toUnit);
// The first half of the pair (`a`) in the target format.
std::vector<double> ConvertAmp(int fromFormat, int toFormat, const std::vector<double>& a,
                               const std::vector<double>& b);
// The second half of the pair (`b`) in the target format.
std::vector<double> ConvertPhase(int fromFormat, int toFormat, const std::vector<double>& a,
                                 const std::vector<double>& b);

} // namespace TraceConversion
