/*
 * Computes scaled logarithms and powers of ten over arrays by sending each public call through one
 * table of function pointers. The table is picked at first use from what the processor reports,
 * and selectInstructionSet can replace it for the calls that follow. The SSE2 loops are defined
 * here; the AVX2 loops are only declared and are reached through the table.
 */
#include "VectorMath.h"

#include <emmintrin.h>
#include <sleef.h>

#include <string>

namespace VectorMathAvx2 {
void log10Scaled(const double* x, double* out, std::size_t n, double factor);
void exp10Divided(const double* x, double* out, std::size_t n, double divisor);
} // namespace VectorMathAvx2

namespace {

// The generic build's loops: two values at a time through the library's own dispatch
// (SSE2, SSE4.1 or the 128-bit AVX2 forms).
template <typename Function>
void apply(const double* x, double* out, std::size_t n, double factor, Function function)
{
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(out + i, function(_mm_loadu_pd(x + i), factor));
    if (i == n)
        return;
    // The odd last value goes through the same vector function, with 1.0 as a harmless filler for
    // the spare lane. With n = 5 the loop stops at i = 4, and only out[4] is written from the
    // tail.
    double tail[2] = {x[i], 1.0};
    _mm_storeu_pd(tail, function(_mm_loadu_pd(tail), factor));
    out[i] = tail[0];
}

void log10Sse2(const double* x, double* out, std::size_t n, double factor)
{
    apply(x, out, n, factor, [](__m128d v, double k) { return _mm_mul_pd(Sleef_log10d2_u10(v), _mm_set1_pd(k)); });
}

void exp10Sse2(const double* x, double* out, std::size_t n, double divisor)
{
    apply(x, out, n, divisor, [](__m128d v, double k) { return Sleef_exp10d2_u10(_mm_div_pd(v, _mm_set1_pd(k))); });
}

struct Loops
{
    void (*log10Scaled)(const double*, double*, std::size_t, double);
    void (*exp10Divided)(const double*, double*, std::size_t, double);
    const char* name;
};

const Loops avx2Loops{VectorMathAvx2::log10Scaled, VectorMathAvx2::exp10Divided, "avx2"};
const Loops sse2Loops{log10Sse2, exp10Sse2, "sse2"};

bool hasAvx2()
{
    // FMA is asked for as well because the AVX2 loops are compiled to use it.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

Loops& loops()
{
    // A local static, so detection runs once even when several threads make the first call
    // together.
    static Loops chosen = hasAvx2() ? avx2Loops : sse2Loops;
    return chosen;
}

} // namespace

namespace VectorMath {

void log10Scaled(const double* x, double* out, std::size_t n, double factor)
{
    loops().log10Scaled(x, out, n, factor);
}

void exp10Divided(const double* x, double* out, std::size_t n, double divisor)
{
    loops().exp10Divided(x, out, n, divisor);
}

const char* instructionSet()
{
    return loops().name;
}

bool selectInstructionSet(const char* name)
{
    const std::string wanted(name);
    if (wanted == "avx2" && hasAvx2())
        loops() = avx2Loops;
    else if (wanted == "sse2")
        loops() = sse2Loops;
    else
        return false;
    return true;
}

} // namespace VectorMath
