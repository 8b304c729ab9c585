/*
 * Builds the format record for an output mode and tests whether a record is one that can be
 * played.
 */
#include "output/wave_format.h"

namespace output {

WaveFormat FormatFor(engine::OutputMode mode) {
    const std::uint16_t channels = mode == engine::OutputMode::Stereo ? 2 : 1;
    WaveFormat format;
    format.formatTag = PcmFormatTag;
    format.channels = channels;
    format.samplesPerSec = engine::SampleRate;
    format.blockAlign = channels;  // one byte per sample
    // Needs the two fields above: a stereo frame is two bytes, so the byte rate is twice the
    // sample rate.
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    format.bitsPerSample = 8;
    format.extraSize = 0;
    return format;
}

bool Playable(const WaveFormat& format) {
    return format.formatTag == PcmFormatTag && format.bitsPerSample == 8 &&
           (format.channels == 1 || format.channels == 2) && format.samplesPerSec > 0;
}

}  // namespace output
