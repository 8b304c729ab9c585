#include "engine/sine_samples.h"

#include <cmath>

#include "engine/tone.h"

#if defined(__x86_64__)
#include <immintrin.h>

// The C library's four-lane double sine for AVX2 (libmvec).
extern "C" __m256d _ZGVdN4v_sin(__m256d);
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

#if defined(__x86_64__)

bool VectorSineAvailable() {
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}

namespace {

constexpr int Lanes = 4;
// Far wider than the vector sine's error times the largest amplitude (about 1e-13).
constexpr double NearWhole = 1e-9;

__attribute__((target("avx2,fma"))) void SineLanes(std::int32_t f, std::int32_t a, std::int32_t* out,
                                                    std::int32_t count) {
    // Same operations, same order as SinePhase: (2.0 * pi * f) * i / rate, then sin * a.
    const __m256d step = _mm256_set1_pd(2.0 * static_cast<double>(PiApprox) * f);
    const __m256d rate = _mm256_set1_pd(SampleRate);
    const __m256d amplitude = _mm256_set1_pd(a);
    const __m256d nearWhole = _mm256_set1_pd(NearWhole);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d signBit = _mm256_set1_pd(-0.0);
    __m256d index = _mm256_setr_pd(0, 1, 2, 3);
    const __m256d stride = _mm256_set1_pd(Lanes);
    std::int32_t i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        const __m256d value = _mm256_mul_pd(_ZGVdN4v_sin(_mm256_div_pd(_mm256_mul_pd(step, index), rate)), amplitude);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_cvttpd_epi32(value));
        // Next to a whole number other than 0 the last bit of the sine can decide the truncation.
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
    SineLanes(f, a, out, count);
}

#else

bool VectorSineAvailable() { return false; }

void VectorSineSamples(std::int32_t f, std::int32_t a, std::int32_t* out, std::int32_t count) {
    PlainSineSamples(f, a, out, count);
}

#endif

}  // namespace engine
