// The AVX2 loops of VectorMath, compiled for AVX2 and FMA and called only on processors
// that have both (VectorMath.cpp). This file includes no header with inline code that other
// sources share: the linker could keep this copy of such code for the whole program.

#include <immintrin.h>
#include <sleef.h>

#include <cstddef>

namespace VectorMathAvx2 {

namespace {

// The last n % 4 values go through the same vector function, padded with ones, so that a
// value's result does not depend on its position.
template <typename Function>
void apply(const double* x, double* out, std::size_t n, double factor, Function function)
{
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(out + i, function(_mm256_loadu_pd(x + i), factor));
    if (i == n)
        return;
    double tail[4] = {1.0, 1.0, 1.0, 1.0};
    for (std::size_t k = 0; i + k < n; ++k)
        tail[k] = x[i + k];
    _mm256_storeu_pd(tail, function(_mm256_loadu_pd(tail), factor));
    for (std::size_t k = 0; i + k < n; ++k)
        out[i + k] = tail[k];
}

} // namespace

void log10Scaled(const double* x, double* out, std::size_t n, double factor)
{
    apply(x, out, n, factor,
          [](__m256d v, double k) { return _mm256_mul_pd(Sleef_log10d4_u10avx2(v), _mm256_set1_pd(k)); });
}

void exp10Divided(const double* x, double* out, std::size_t n, double divisor)
{
    apply(x, out, n, divisor,
          [](__m256d v, double k) { return Sleef_exp10d4_u10avx2(_mm256_div_pd(v, _mm256_set1_pd(k))); });
}

} // namespace VectorMathAvx2
