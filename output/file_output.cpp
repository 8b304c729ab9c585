/*
 * Assigns one speaker to each channel from the channel count alone.
 */
#include "output/file_output.h"

namespace output {

std::vector<Speaker> UsualSpeakers(std::size_t channels) {
    switch (channels) {
        case 1:
            return {Speaker::Mono};
        case 2:
            return {Speaker::FrontLeft, Speaker::FrontRight};
        default: {
            // Six channels take the first six entries, which is 5.1 with a rear pair. The table
            // holds eleven, so a twelfth channel becomes Other, which the stereo downmix leaves
            // out; zero channels give an empty list.
            static constexpr Speaker WavOrder[] = {
                Speaker::FrontLeft, Speaker::FrontRight,       Speaker::FrontCenter,        Speaker::LowFrequency,
                Speaker::RearLeft,  Speaker::RearRight,        Speaker::FrontLeftOfCenter,  Speaker::FrontRightOfCenter,
                Speaker::RearCenter, Speaker::SideLeft,        Speaker::SideRight};
            std::vector<Speaker> speakers;
            for (std::size_t i = 0; i < channels; ++i) {
                speakers.push_back(i < std::size(WavOrder) ? WavOrder[i] : Speaker::Other);
            }
            return speakers;
        }
    }
}

}  // namespace output
