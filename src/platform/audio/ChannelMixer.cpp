/*
 * Plays decoded sounds on a fixed set of channels through one SDL audio device. open() builds the
 * mixer and starts the device; from then on SDL's sound thread enters at mixAll(), where each
 * buffer starts as silence, takes the hook's sound and then the sounding channels. The control
 * methods change the same channels under the device's lock, so a change lands between two
 * callbacks. Samples they displace are released after that lock, so the sound thread does not wait
 * for the freeing.
 */
#include "platform/audio/ChannelMixer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sl {
namespace {

// Holds the device's lock: the sound thread is not in the callback meanwhile.
class Locked {
  public:
    explicit Locked(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Locked() { SDL_UnlockAudioDevice(device_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

}  // namespace

SDL_AudioSpec ChannelMixer::format() {
    SDL_AudioSpec spec{};
    spec.freq = 44100;
    spec.format = AUDIO_S16SYS;
    spec.channels = 2;
    // Counted in frames: 1024 frames of 4 bytes make a 4096-byte callback buffer, about 23 ms at
    // 44100 Hz.
    spec.samples = 1024;
    return spec;
}

std::unique_ptr<ChannelMixer> ChannelMixer::open(int channels, std::string& why) {
    auto mixer = std::unique_ptr<ChannelMixer>(new ChannelMixer(channels));
    SDL_AudioSpec wanted = format();
    wanted.callback = &ChannelMixer::mixAll;
    // The raw pointer stays good when the mixer is returned: the object sits on the heap and only
    // its unique_ptr moves.
    wanted.userdata = mixer.get();
    // No changes allowed, so sounds decode ahead in format(). The device starts paused: the
    // callback runs only once the mixer is complete.
    mixer->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &mixer->spec_, 0);
    if (mixer->device_ == 0) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_PauseAudioDevice(mixer->device_, 0);
    return mixer;
}

ChannelMixer::ChannelMixer(int channels) : channels_(static_cast<std::size_t>(channels)) {}

ChannelMixer::~ChannelMixer() {
    // Closing ends the callbacks before the channels are destroyed. The id is still 0 when open()
    // failed.
    if (device_) SDL_CloseAudioDevice(device_);
}

int ChannelMixer::play(Samples samples, bool loop, int volume) {
    if (!samples || samples->empty()) return -1;
    Samples ended;  // an ended sound's bytes, let go here on the main thread after the lock
    Locked lock(device_);
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        // A paused sound still holds its channel; one that has played to its end gives it up here.
        if (channels_[c].sounding()) continue;
        ended = std::move(channels_[c].samples);
        channels_[c] = {std::move(samples), 0, loop, false, std::clamp(volume, 0, maxVolume)};
        return static_cast<int>(c);
    }
    return -1;
}

void ChannelMixer::halt(int channel) {
    Samples gone;  // let go after the lock
    Locked lock(device_);
    if (valid(channel)) gone = std::exchange(channels_[channel], {}).samples;
}

void ChannelMixer::haltAll() {
    // Declared before the lock and so destroyed after it: the old sounds are freed once the sound
    // thread can run again.
    std::vector<Channel> gone;
    Locked lock(device_);
    gone = std::exchange(channels_, std::vector<Channel>(channels_.size()));
}

void ChannelMixer::setVolume(int channel, int volume) {
    Locked lock(device_);
    if (valid(channel)) channels_[channel].volume = std::clamp(volume, 0, maxVolume);
}

void ChannelMixer::setPaused(int channel, bool paused) {
    Locked lock(device_);
    if (valid(channel)) channels_[channel].paused = paused;
}

bool ChannelMixer::playing(int channel) const {
    Locked lock(device_);
    return valid(channel) && channels_[channel].sounding();
}

void ChannelMixer::setHook(Hook hook, void* user) {
    Locked lock(device_);
    hook_ = hook;
    hookUser_ = user;
}

void ChannelMixer::mixAll(void* self, Uint8* out, int length) {
    static_cast<ChannelMixer*>(self)->mix(out, length);
}

void ChannelMixer::mix(Uint8* out, int length) {
    // Mixing adds to what the buffer holds, so it has to start from silence.
    std::memset(out, spec_.silence, static_cast<std::size_t>(length));
    if (hook_) hook_(hookUser_, out, length);
    const auto wanted = static_cast<std::size_t>(length);
    for (Channel& c : channels_) {
        if (!c.sounding() || c.paused) continue;
        std::size_t done = 0;
        // A looped sound may go round several times in one buffer: with 3000 bytes of samples and
        // 4096 wanted, the first turn mixes 3000 and the second 1096, leaving `at` at 1096.
        while (done < wanted && c.at < c.samples->size()) {
            const std::size_t n = std::min(wanted - done, c.samples->size() - c.at);
            SDL_MixAudioFormat(out + done, c.samples->data() + c.at, spec_.format,
                               static_cast<Uint32>(n), c.volume);
            done += n;
            c.at += n;
            // Wrapped at once, not at the next call: a loop ending exactly with the buffer would
            // otherwise not count as sounding, and play() could take its channel.
            if (c.at == c.samples->size() && c.loop) c.at = 0;
        }
    }
}

}  // namespace sl
