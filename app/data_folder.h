#pragma once

#include <filesystem>

namespace app {

// The installed sound files' folder, found from the program's own folder rather than a fixed
// path, so a prefix moved as a whole still has them. Needs the application object.
std::filesystem::path InstalledDataFolder();

}  // namespace app
