#pragma once
// The open sound device and its channels: each channel plays one decoded sound (in the
// device's format) at its own volume, looped or once; the music streams' hook mixes in first,
// the channels on top, all in SDL's audio callback. Small on purpose: a general mixing
// library would bring a dozen decoders' libraries to every start for two formats we decode
// ourselves (SoundDecoder.h, MusicStreams.h). Main thread calls only.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sl {

class ChannelMixer {
  public:
    using Samples = std::shared_ptr<const std::vector<std::uint8_t>>;
    using Hook = void (*)(void* user, Uint8* out, int length);
    static constexpr int maxVolume = SDL_MIX_MAXVOLUME;

    // The format every sound given to play() is in: 44.1 kHz, 16-bit stereo (SDL converts it
    // to what the hardware takes).
    static SDL_AudioSpec format();
    // Opens the default device; null with `why` when it cannot.
    static std::unique_ptr<ChannelMixer> open(int channels, std::string& why);
    ~ChannelMixer();
    ChannelMixer(const ChannelMixer&) = delete;
    ChannelMixer& operator=(const ChannelMixer&) = delete;

    // Starts the sound on the first channel that is not playing: that channel, or -1.
    int play(Samples samples, bool loop, int volume);
    void halt(int channel);
    void haltAll();
    void setVolume(int channel, int volume);
    void setPaused(int channel, bool paused);
    // A paused channel still counts as playing.
    bool playing(int channel) const;
    // Mixed in before the channels; null removes it (and returns once no mix is running).
    void setHook(Hook hook, void* user);

  private:
    struct Channel {
        Samples samples;
        std::size_t at = 0;
        bool loop = false;
        bool paused = false;
        int volume = maxVolume;
        // Its samples stay when it ends, to be let go on the main thread.
        bool sounding() const { return samples && at < samples->size(); }
    };
    explicit ChannelMixer(int channels);
    static void mixAll(void* self, Uint8* out, int length);
    void mix(Uint8* out, int length);
    bool valid(int channel) const {
        return channel >= 0 && channel < static_cast<int>(channels_.size());
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_ = format();
    // Touched by the sound thread under the device's lock.
    std::vector<Channel> channels_;
    Hook hook_ = nullptr;
    void* hookUser_ = nullptr;
};

}  // namespace sl
