#pragma once
// Long Ogg Vorbis clips (music) played straight from their compressed bytes: decoded a few
// thousand samples at a time on the sound device's thread as they play, instead of whole
// before the first note (a minute of music is ~10 MB decoded and takes hundreds of ms). Mixed
// under the ChannelMixer's channels through its hook, each stream at its own volume, so two
// tracks can cross-fade. A file that ends early or breaks off plays what it has; one that
// yields no sound at all stops instead of looping on nothing. Main thread calls only.
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/ChannelMixer.h"

namespace sl {

class MusicStreams {
  public:
    static constexpr int slotCount = 4;
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // Hooks into the open mixer.
    explicit MusicStreams(ChannelMixer& mixer);
    ~MusicStreams();
    MusicStreams(const MusicStreams&) = delete;
    MusicStreams& operator=(const MusicStreams&) = delete;

    // The slot playing it, or -1 (no free slot, or not an Ogg Vorbis file: `why` says).
    int start(const Bytes& bytes, bool loop, float volume, std::string& why);
    void stop(int slot);
    void setVolume(int slot, float volume);
    void setPaused(int slot, bool paused);
    bool playing(int slot) const;
    // Slots whose file broke off while playing, each told once.
    std::vector<int> takeDamaged();

  private:
    struct Stream;
    static void mixAll(void* self, Uint8* out, int length);
    void mix(Uint8* out, int length);

    ChannelMixer& mixer_;
    SDL_AudioSpec device_ = ChannelMixer::format();
    mutable std::mutex mutex_;
    std::array<std::unique_ptr<Stream>, slotCount> slots_;
    std::vector<Uint8> scratch_;
};

}  // namespace sl
