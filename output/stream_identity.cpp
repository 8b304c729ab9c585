/*
 * Sets two stream properties in the environment, leaving values already there untouched.
 */
#include "output/stream_identity.h"

#include <cstdlib>

namespace output {

void NameSoundStreams() {
    setenv("PULSE_PROP_application.icon_name", StreamIconName, 0);
    setenv("PULSE_PROP_media.role", StreamMediaRole, 0);
}

}  // namespace output
