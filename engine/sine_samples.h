#pragma once

#include <cstdint>

namespace engine {

// One channel's sine samples: trunc(sin(2.0 * PiApprox * f * i / SampleRate) * a) for
// every i below `count`, evaluated in that order and precision.
void PlainSineSamples(std::int32_t f, std::int32_t a, std::int32_t* out, std::int32_t count);

// True where VectorSineSamples can run: an x86-64 processor with AVX2 and FMA.
bool VectorSineAvailable();

// The same samples, four at a time through a vector sine of its own. That sine differs
// from the C library's in the last bits, which matters only where sin * a lies next to a
// whole number: those samples are taken from the C library's sine.
void VectorSineSamples(std::int32_t f, std::int32_t a, std::int32_t* out, std::int32_t count);

}  // namespace engine
