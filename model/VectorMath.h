#pragma once

#include <cstddef>

// Transcendental functions over contiguous arrays, run in the vector loops of the widest
// instruction set the processor offers (chosen once, at the first call). A value's result
// does not depend on where it stands in an array or on the array's length, so ranges of one
// array worked on separately give the same numbers as the whole array; a result may differ
// from the scalar library's in its last bit. NaN, the infinities and 0 give what the scalar
// functions give (log10: NaN, +inf, -inf; exp10: NaN, +inf or 0, 1).
namespace VectorMath {

// out[i] = factor · log10(x[i]) for i < n; x and out may be the same array.
void log10Scaled(const double* x, double* out, std::size_t n, double factor);

// out[i] = 10^(x[i] / divisor) for i < n (dB to linear: divisor 20 or 10); x and out may
// be the same array.
void exp10Divided(const double* x, double* out, std::size_t n, double divisor);

// The instruction set in use ("avx2" or "sse2"), for benchmarks and logs.
const char* instructionSet();

// Puts the loops of `name` ("avx2" or "sse2") in use, so that tests and benchmarks can run
// both on one processor; false, with nothing changed, when the processor lacks it. Not to
// be called while another thread computes.
bool selectInstructionSet(const char* name);

} // namespace VectorMath
