#include "output/files/file_playback.h"

#include "output/files/alert_sound.h"

namespace output {

std::unique_ptr<FilePlayback> FilePlayback::Open(const std::string& name, bool looping,
                                                 const std::vector<std::filesystem::path>& folders, SoundReport& report) {
    std::string reason;
    if (auto file = OpenSoundFile(name, folders, reason)) {
        report.Clear(Topic::File, name);
        return std::unique_ptr<FilePlayback>(new FilePlayback(std::move(file), name, looping, folders, report));
    }
    report.Tell(Topic::File, "cannot play " + reason + "; sounding the alert", name);
    // Once, even for a looping play: an endless alert helps nobody.
    if (auto alert = OpenAlertSound()) {
        return std::unique_ptr<FilePlayback>(new FilePlayback(std::move(alert), name, false, folders, report));
    }
    return nullptr;
}

std::size_t FilePlayback::Next(float* out, std::size_t frames) {
    const std::size_t got = file_->Read(out, frames);
    return got > 0 || !looping_ ? got : NextPass(out, frames);
}

// The loop's next pass. A file that cannot go back to its start (damaged, or changed on
// disk) is opened anew, as often as it takes, so the loop goes on where it can.
std::size_t FilePlayback::NextPass(float* out, std::size_t frames) {
    if (!reopening_ && file_->Rewind()) {
        if (const std::size_t got = file_->Read(out, frames); got > 0) {
            return got;
        }
    }
    std::string reason;
    auto again = OpenSoundFile(name_, folders_, reason);
    if (again && again->Format() != format_) {
        again.reset();
        reason = "\"" + name_ + "\": its format changed";
    }
    if (!again) {
        report_.Tell(Topic::File, "\"" + name_ + "\" cannot be read again from its start, and cannot play " + reason +
                                      "; the loop stopped", name_);
        looping_ = false;
        return 0;
    }
    if (!reopening_) {
        report_.Tell(Topic::File, "\"" + name_ + "\" cannot be read again from its start; opening it anew at each pass",
                     name_);
        reopening_ = true;
    }
    file_ = std::move(again);
    return file_->Read(out, frames);
}

}  // namespace output
