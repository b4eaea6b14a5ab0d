/*
 * Holds one sound's compressed bytes and hands out its decoded samples. decodeAhead starts one
 * worker; the first samples call after that collects the result and keeps it, and release waits
 * for the worker before dropping the samples.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/SoundDecoder.h"
#include "platform/core/portable/Threads.h"

namespace sl {

AudioClip::AudioClip(std::string name, double lengthSeconds, Bytes bytes, bool streamed)
    : name_(std::move(name)),
      length_(lengthSeconds),
      bytes_(std::move(bytes)),
      streamed_(streamed) {}

AudioClip::~AudioClip() {
    release();
}

void AudioClip::decodeAhead(std::shared_future<bool> deviceOpen) {
    if (streamed_ || decoding_.valid() || taken_) return;
    // The worker has its own share of the bytes and touches no member, so it needs nothing from
    // the clip while it runs.
    decoding_ = portable::runAsync([bytes = bytes_, deviceOpen] {
                    Decoded d;
                    // When no device opens, both fields stay empty: null samples with no error
                    // text.
                    if (!deviceOpen.get()) return d;
                    auto decoded = decodeSound(*bytes, ChannelMixer::format());
                    SDL_TLSCleanup();  // the error text SDL keeps for this thread
                    if (!decoded)
                        d.error = decoded.error();
                    else if (decoded->empty())
                        d.error = "it holds no sound";
                    else
                        d.samples = std::make_shared<const std::vector<std::uint8_t>>(
                            std::move(*decoded));
                    return d;
                }).share();
}

ChannelMixer::Samples AudioClip::samples(std::string& why) const {
    if (!taken_ && decoding_.valid()) {
        decoded_ = decoding_.get();
        decoding_ = {};
        // Stays set after release, so a later decodeAhead does nothing.
        taken_ = true;
    }
    why = decoded_.error;
    return decoded_.samples;
}

void AudioClip::release() {
    std::string ignored;
    samples(ignored);  // a decoding still at it is waited for
    decoded_ = {};
}

}  // namespace sl
