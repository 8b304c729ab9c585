#include "output/sdl/sdl_output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace output {

namespace {

using Clock = std::chrono::steady_clock;

// About 23 ms: a change is heard one buffer after it.
constexpr Uint16 DeviceBufferFrames = 512;
constexpr auto IdleClose = std::chrono::milliseconds(500);
constexpr auto LostCheckInterval = std::chrono::milliseconds(250);
// Far above what opening a device takes; a device that takes longer is not waited for.
constexpr auto HoldWait = std::chrono::seconds(2);
constexpr auto EndWait = std::chrono::milliseconds(500);
constexpr const char* ThreadName = "sound card";

}  // namespace

struct SdlOutput::Owner {
    void Run();
    void Settle();
    void Apply(const std::function<void(SdlMix&)>& change);
    void AnswerUpTo(std::unique_lock<std::mutex>& lock, std::uint64_t request, bool ok, const std::string& why);
    bool Open(std::string& reason);
    void Close(std::unique_lock<std::mutex>& lock);
    static void SDLCALL Fill(void* self, Uint8* stream, int bytes);

    std::mutex mutex;
    std::condition_variable wake;      // the owner's thread: a request, a release, the end
    unsigned holders = 0;              // under mutex
    std::uint64_t asked = 0;           // under mutex: requests to open
    std::uint64_t done = 0;            // under mutex: requests carried out
    std::vector<std::pair<std::uint64_t, SdlOutput::Answer>> waiting;  // under mutex: by request
    bool quitting = false;             // under mutex
    SDL_AudioDeviceID id = 0;          // under mutex; set by the owner's thread alone
    bool lost = false;                 // under mutex
    Clock::time_point idleSince;       // under mutex
    // Under mutex and, while the device is open and running, its lock; while it opens,
    // the owner's thread alone.
    SdlMix mix;
    bool opening = false;                                     // under mutex
    std::vector<std::function<void(SdlMix&)>> deferred;       // under mutex: posted while opening
    std::condition_variable settled;                          // opening is over

    const SdlLibrary* sdl = nullptr;  // under mutex; set once, by the owner's thread
    bool audioStarted = false;        // the owner's thread alone
};

void SDLCALL SdlOutput::Owner::Fill(void* self, Uint8* stream, int bytes) {
    auto* mix = static_cast<SdlMix*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const auto samples = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    FillStereoS16FromLoop(mix->tone, out, samples);
    mix->files.MixInto(out, samples / Channels);
}

// On the owner's thread, without the mutex: opening may take a while.
bool SdlOutput::Owner::Open(std::string& why) {
    if (sdl == nullptr) {
        const SdlLibrary* loaded = SdlLibrary::Load(why);
        if (loaded == nullptr) {
            why = "cannot load SDL: " + why;
            return false;
        }
        std::lock_guard lock(mutex);
        sdl = loaded;
    }
    if (!audioStarted) {
        // Audio brings up SDL's events, which would otherwise turn SIGINT and SIGTERM into
        // quit events that nobody reads: the program could no longer be interrupted.
        sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("cannot start SDL audio: ") + sdl->SDL_GetError();
            return false;
        }
        audioStarted = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = Rate;
    // Signed, so that a late buffer that a server fills with zeros is silence.
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Channels;
    wanted.samples = DeviceBufferFrames;
    wanted.callback = &Fill;
    wanted.userdata = &mix;
    // The desktop's default output; SDL converts wherever the hardware differs. Nothing
    // touches the mix while it opens: the callback may have it from the unpause on.
    {
        std::lock_guard lock(mutex);
        opening = true;
    }
    const SDL_AudioDeviceID opened = sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    // At once: SDL opens its devices paused, and plays silence to the card until unpaused,
    // which would be heard before the first sound.
    if (opened != 0) {
        sdl->SDL_PauseAudioDevice(opened, 0);
    }
    std::unique_lock lock(mutex);
    if (opened == 0) {
        why = sdl->SDL_GetError();
    }
    id = opened;
    lost = false;
    Settle();
    return opened != 0;
}

// The changes made while the device opened, in order, now through the device's lock.
void SdlOutput::Owner::Settle() {
    for (const auto& change : deferred) {
        Apply(change);
    }
    deferred.clear();
    opening = false;
    settled.notify_all();
}

// Paused under the mutex, so that once the holders reach the mix without the device's
// lock its callback is over; closed without it, as closing may wait on the sound system.
void SdlOutput::Owner::Close(std::unique_lock<std::mutex>& lock) {
    if (id == 0) {
        return;
    }
    sdl->SDL_PauseAudioDevice(id, 1);
    const SDL_AudioDeviceID closing = id;
    id = 0;
    lock.unlock();
    sdl->SDL_CloseAudioDevice(closing);
    lock.lock();
}

void SdlOutput::Owner::Run() {
    std::unique_lock lock(mutex);
    while (!quitting) {
        if (done != asked) {
            const std::uint64_t request = asked;
            if (id != 0 && lost) {
                Close(lock);
            }
            std::string why;
            bool ok = id != 0;
            if (!ok) {
                lock.unlock();
                ok = Open(why);
                lock.lock();
            }
            done = request;
            AnswerUpTo(lock, request, ok, why);
            continue;
        }
        const auto ordered = [this] { return quitting || done != asked; };
        if (id == 0) {
            wake.wait(lock, ordered);
            continue;
        }
        if (!lost && sdl->SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED) {
            lost = true;
        }
        auto next = Clock::now() + LostCheckInterval;
        if (holders == 0) {
            if (Clock::now() >= idleSince + IdleClose) {
                Close(lock);
                continue;
            }
            next = std::min(next, idleSince + IdleClose);
        }
        wake.wait_until(lock, next, ordered);
    }
    AnswerUpTo(lock, asked, false, "the program is ending");
    Close(lock);
    lock.unlock();
    if (audioStarted) {
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Without the mutex: an answer may hold the device again, or let it go. Requests come in
// order, so those carried out are the first ones waiting.
void SdlOutput::Owner::AnswerUpTo(std::unique_lock<std::mutex>& lock, std::uint64_t request, bool ok,
                                  const std::string& why) {
    const auto later = std::find_if(waiting.begin(), waiting.end(), [&](const auto& w) { return w.first > request; });
    std::vector<std::pair<std::uint64_t, SdlOutput::Answer>> due(std::make_move_iterator(waiting.begin()),
                                                                 std::make_move_iterator(later));
    waiting.erase(waiting.begin(), later);
    lock.unlock();
    for (auto& [number, answer] : due) {
        answer(ok, why);
    }
    lock.lock();
}

SdlOutput::SdlOutput() : owner_(std::make_shared<Owner>()) {}

SdlOutput::~SdlOutput() {
    if (!thread_.Started()) {
        return;
    }
    {
        std::lock_guard lock(owner_->mutex);
        owner_->quitting = true;
    }
    owner_->wake.notify_one();
    owner_.reset();
    thread_.Await(EndWait, "sound output: the sound system holds up the audio device's close; left to end with the program");
}

void SdlOutput::Hold(User user, Answer answer) {
    Owner& o = *owner_;
    std::unique_lock lock(o.mutex);
    o.holders |= user;
    if (o.id != 0 && !o.lost) {
        lock.unlock();
        answer(true, {});
        return;
    }
    if (!thread_.Started()) {
        // The first need: nothing of SDL's runs before it.
        thread_.Start(ThreadName, [owner = owner_] { owner->Run(); });
    }
    o.waiting.emplace_back(++o.asked, std::move(answer));
    o.wake.notify_one();
}

bool SdlOutput::HoldNow(User user, Reporter& report) {
    auto answered = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answer = answered->get_future();
    Hold(user, [answered](bool opened, const std::string& why) { answered->set_value(opened ? std::string() : why); });
    const bool inTime = answer.wait_for(HoldWait) == std::future_status::ready;
    const std::string why = inTime ? answer.get() : "it does not answer";
    if (!inTime || !why.empty()) {
        Release(user);
        report.Report("cannot open the audio device", why);
        return false;
    }
    report.Forget();
    return true;
}

void SdlOutput::Release(User user) {
    Owner& o = *owner_;
    {
        std::lock_guard lock(o.mutex);
        o.holders &= ~user;
        if (o.holders == 0) {
            o.idleSince = Clock::now();
        }
    }
    o.wake.notify_one();
}

bool SdlOutput::Lost() {
    std::lock_guard lock(owner_->mutex);
    return owner_->lost;
}

void SdlOutput::Post(std::function<void(SdlMix&)> change) {
    Owner& o = *owner_;
    std::lock_guard lock(o.mutex);
    if (o.opening) {
        o.deferred.push_back(std::move(change));
        return;
    }
    o.Apply(change);
}

void SdlOutput::Change(const std::function<void(SdlMix&)>& change) {
    Owner& o = *owner_;
    std::unique_lock lock(o.mutex);
    o.settled.wait(lock, [&] { return !o.opening; });
    o.Apply(change);
}

void SdlOutput::Owner::Apply(const std::function<void(SdlMix&)>& change) {
    if (id == 0) {
        change(mix);
        return;
    }
    sdl->SDL_LockAudioDevice(id);
    change(mix);
    sdl->SDL_UnlockAudioDevice(id);
}

}  // namespace output
