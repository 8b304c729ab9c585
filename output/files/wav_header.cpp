/*
 * Builds the header in memory in one pass: a small writer keeps its own position and appends each
 * field, so the order of the calls in WavHeader is the layout of the file.
 */
#include "output/files/wav_header.h"

#include <cstddef>

#include "output/wave_format.h"

namespace output {

namespace {

constexpr std::uint32_t FormatChunkBytes = 16;
constexpr std::uint32_t BitsPerByte = 8;

// Writes little-endian fields one after another.
class HeaderWriter {
public:
    explicit HeaderWriter(std::array<std::uint8_t, WavHeaderBytes>& out) : out_(out) {}

    // A four-letter literal has five characters; its terminator is not written.
    void Tag(const char (&tag)[5]) {
        for (std::size_t i = 0; i < 4; ++i) out_[at_++] = static_cast<std::uint8_t>(tag[i]);
    }
    void Put16(std::uint16_t value) {
        out_[at_++] = static_cast<std::uint8_t>(value);
        out_[at_++] = static_cast<std::uint8_t>(value >> 8);
    }
    void Put32(std::uint32_t value) {
        Put16(static_cast<std::uint16_t>(value));
        Put16(static_cast<std::uint16_t>(value >> 16));
    }

private:
    std::array<std::uint8_t, WavHeaderBytes>& out_;
    // Index of the next byte. The fields WavHeader writes add up to exactly 44, so one more would
    // run past the array.
    std::size_t at_ = 0;
};

}  // namespace

std::array<std::uint8_t, WavHeaderBytes> WavHeader(const PcmLayout& layout, std::uint32_t dataBytes) {
    // Bytes in one frame: 2 channels of 16 bits give 2 * 16 / 8 = 4, and at 44100 frames a second
    // 176400 bytes per second.
    const auto blockAlign = static_cast<std::uint16_t>(layout.channels * layout.bitsPerSample / BitsPerByte);
    std::array<std::uint8_t, WavHeaderBytes> header{};
    HeaderWriter out(header);
    out.Tag("RIFF");
    out.Put32(WavHeaderBytes - 8 + dataBytes);  // all that follows the size field
    out.Tag("WAVE");
    out.Tag("fmt ");
    out.Put32(FormatChunkBytes);
    out.Put16(PcmFormatTag);
    out.Put16(layout.channels);
    out.Put32(layout.sampleRate);
    out.Put32(layout.sampleRate * blockAlign);  // bytes per second
    out.Put16(blockAlign);
    out.Put16(layout.bitsPerSample);
    out.Tag("data");
    out.Put32(dataBytes);
    return header;
}

}  // namespace output
