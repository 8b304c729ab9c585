#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

// alsa-lib's whole configuration for this process while it lives (ALSA_CONFIG_PATH), which
// alsa-lib reads anew at the next open.
class ScopedAlsaConfig {
public:
    explicit ScopedAlsaConfig(const std::string& text) {
        std::ofstream(path_) << text;
    }
    ScopedAlsaConfig(const ScopedAlsaConfig&) = delete;
    ScopedAlsaConfig& operator=(const ScopedAlsaConfig&) = delete;

    const std::filesystem::path& Folder() const { return folder_.Path(); }

private:
    TempFolder folder_{"alsa_config"};
    std::filesystem::path path_ = folder_ / "asound.conf";
    ScopedEnv env_{"ALSA_CONFIG_PATH", path_.c_str()};
};

// No card at all: the default pcm is a card that is not there.
class NoAlsaCard {
    ScopedAlsaConfig config_{"pcm.!default { type hw card 31 }\n"};
};

}  // namespace testsupport
