#include "engine/sine_samples.h"

#include <cmath>

#include "engine/tone.h"

// ENGINE_PLAIN_PATHS builds the engine as a processor without AVX2 and FMA runs it, for the tests.
#if defined(__x86_64__) && !defined(ENGINE_PLAIN_PATHS)
#define VECTOR_SINE
#include <immintrin.h>
#endif

namespace engine {

namespace {

// Kept in this exact order and precision: the samples are compared bit for bit.
double SinePhase(std::int32_t f, std::int32_t i) { return 2.0 * static_cast<double>(PiApprox) * f * i / SampleRate; }

std::int32_t SineSample(std::int32_t f, std::int32_t a, std::int32_t i) {
    return static_cast<std::int32_t>(std::sin(SinePhase(f, i)) * a);
}

}  // namespace

void PlainSineSamples(std::int32_t f, std::int32_t a, std::int32_t* out, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = SineSample(f, a, i);
    }
}

#if defined(VECTOR_SINE)

bool VectorSineAvailable() {
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}

namespace {

constexpr int Lanes = 4;
// Far wider than the four-lane sine's error (below 1e-15, and 5e-12 from its phase)
// times the largest amplitude.
constexpr double NearWhole = 1e-8;
// Beyond this the phase and its reduction lose more than that.
constexpr std::int32_t MaxVectorFrequency = 22050;

// pi in three parts: the first two short enough that k times them is exact.
constexpr double Pi1 = 0x1.921fb544p+1;
constexpr double Pi2 = 0x1.0b4611a6p-33;
constexpr double Pi3 = 0x1.3198a2e037073p-68;
constexpr double InversePi = 0x1.45f306dc9c883p-2;
// Added to a double below 2^51, leaves it rounded to a whole number in the low mantissa bits.
constexpr double RoundingShift = 0x1.8p52;

// sin x for four lanes: x less the nearest whole number k of half turns leaves |r| <= pi/2,
// where the Taylor series to r^19 is good to about 3e-16; sin x is sin r, negated for odd k.
__attribute__((target("avx2,fma"))) __m256d SineOfFour(__m256d x) {
    const __m256d shifted = _mm256_fmadd_pd(x, _mm256_set1_pd(InversePi), _mm256_set1_pd(RoundingShift));
    const __m256d k = _mm256_sub_pd(shifted, _mm256_set1_pd(RoundingShift));
    __m256d r = _mm256_fnmadd_pd(k, _mm256_set1_pd(Pi1), x);
    r = _mm256_fnmadd_pd(k, _mm256_set1_pd(Pi2), r);
    r = _mm256_fnmadd_pd(k, _mm256_set1_pd(Pi3), r);
    const __m256d r2 = _mm256_mul_pd(r, r);

    __m256d s = _mm256_set1_pd(-1.0 / 121645100408832000.0);  // -1 / 19!
    s = _mm256_fmadd_pd(s, r2, _mm256_set1_pd(1.0 / 355687428096000.0));
    s = _mm256_fmadd_pd(s, r2, _mm256_set1_pd(-1.0 / 1307674368000.0));
    s = _mm256_fmadd_pd(s, r2, _mm256_set1_pd(1.0 / 6227020800.0));
    s = _mm256_fmadd_pd(s, r2, _mm256_set1_pd(-1.0 / 39916800.0));
    s = _mm256_fmadd_pd(s, r2, _mm256_set1_pd(1.0 / 362880.0));
    s = _mm256_fmadd_pd(s, r2, _mm256_set1_pd(-1.0 / 5040.0));
    s = _mm256_fmadd_pd(s, r2, _mm256_set1_pd(1.0 / 120.0));
    s = _mm256_fmadd_pd(s, r2, _mm256_set1_pd(-1.0 / 6.0));
    const __m256d sine = _mm256_fmadd_pd(_mm256_mul_pd(r, r2), s, r);

    // k's lowest bit is the shifted value's lowest mantissa bit: moved to the sign.
    const __m256d oddSign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(shifted), 63));
    return _mm256_xor_pd(sine, oddSign);
}

__attribute__((target("avx2,fma"))) void SineLanes(std::int32_t f, std::int32_t a, std::int32_t* out,
                                                    std::int32_t count) {
    // The phase as i times (2 pi f / rate): within a few units in the last place of the
    // exact order, far inside NearWhole.
    const __m256d step = _mm256_set1_pd(2.0 * static_cast<double>(PiApprox) * f / SampleRate);
    const __m256d amplitude = _mm256_set1_pd(a);
    const __m256d nearWhole = _mm256_set1_pd(NearWhole);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d signBit = _mm256_set1_pd(-0.0);
    __m256d index = _mm256_setr_pd(0, 1, 2, 3);
    const __m256d stride = _mm256_set1_pd(Lanes);
    std::int32_t i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        const __m256d value = _mm256_mul_pd(SineOfFour(_mm256_mul_pd(index, step)), amplitude);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_cvttpd_epi32(value));
        // Next to a whole number other than 0 the last bits of the sine can decide the truncation.
        const __m256d whole = _mm256_round_pd(value, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m256d distance = _mm256_andnot_pd(signBit, _mm256_sub_pd(value, whole));
        const __m256d doubtful =
            _mm256_and_pd(_mm256_cmp_pd(distance, nearWhole, _CMP_LT_OQ), _mm256_cmp_pd(whole, zero, _CMP_NEQ_OQ));
        if (int lanes = _mm256_movemask_pd(doubtful); lanes != 0) {
            for (int lane = 0; lane < Lanes; ++lane) {
                if ((lanes >> lane) & 1) {
                    out[i + lane] = SineSample(f, a, i + lane);
                }
            }
        }
        index = _mm256_add_pd(index, stride);
    }
    for (; i < count; ++i) {
        out[i] = SineSample(f, a, i);
    }
}

}  // namespace

void VectorSineSamples(std::int32_t f, std::int32_t a, std::int32_t* out, std::int32_t count) {
    if (f < -MaxVectorFrequency || f > MaxVectorFrequency) {
        PlainSineSamples(f, a, out, count);
        return;
    }
    SineLanes(f, a, out, count);
}

#else

bool VectorSineAvailable() { return false; }

void VectorSineSamples(std::int32_t f, std::int32_t a, std::int32_t* out, std::int32_t count) {
    PlainSineSamples(f, a, out, count);
}

#endif

}  // namespace engine
