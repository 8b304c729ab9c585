/*
 * Lays the tone down first and adds the files' sound onto it, since MixInto only adds.
 */
#include "output/alsa/card_mix.h"

namespace output {

bool CardMix::Sounds() const { return !Finished(tone) || (files.started && files.Frames() > 0); }

void CardMix::Fill(std::int16_t* out, std::size_t frames) {
    FillStereoS16FromLoop(tone, out, frames * 2);
    files.MixInto(out, frames);
}

}  // namespace output
