#pragma once
// A sound as the AudioDevice keeps it (OGG or WAV): its compressed bytes and its length, known
// with or without a sound device, so the silent driver can still tell when it would have
// ended. Music (a long Ogg Vorbis clip) is streamed from the bytes as it plays; a short clip
// is decoded once, on a worker thread as soon as the device is open, and played from memory.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/ChannelMixer.h"

namespace sl {

class AudioClip {
  public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    AudioClip(std::string name, double lengthSeconds, Bytes bytes, bool streamed);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file's name without folder and extension ("bg_music_1").
    const std::string& name() const { return name_; }
    double length() const { return length_; }

    // For code inside src/platform only.
    bool streamed() const { return streamed_; }
    const Bytes& bytes() const { return bytes_; }
    // Starts decoding the whole clip on a worker (the device is open).
    void decodeAhead(std::shared_future<bool> deviceOpen);
    // The decoded sound in ChannelMixer::format(), waiting for its worker if it is still at
    // it; null when it cannot be decoded (`why` says) or under the silent driver.
    ChannelMixer::Samples samples(std::string& why) const;
    void release();

  private:
    struct Decoded {
        ChannelMixer::Samples samples;
        std::string error;
    };
    std::string name_;
    double length_;
    Bytes bytes_;
    bool streamed_;
    mutable std::shared_future<Decoded> decoding_;
    mutable Decoded decoded_;
    mutable bool taken_ = false;
};
using AudioClipRef = std::shared_ptr<AudioClip>;

}  // namespace sl
