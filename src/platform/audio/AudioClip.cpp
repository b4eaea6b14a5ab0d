#include "platform/audio/AudioClip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <mutex>

#include "platform/core/portable/Threads.h"

namespace sl {
namespace {

// Clips decode one at a time: the mixer sets up its decoders lazily and not thread-safely, so
// two loads at once can find a decoder half set up ("Unrecognized audio format").
std::mutex decodeLock;

}  // namespace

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
    decoding_ = portable::runAsync([bytes = bytes_, deviceOpen] {
                    Decoded d;
                    if (!deviceOpen.get()) return d;
                    std::lock_guard lock(decodeLock);
                    d.chunk = Mix_LoadWAV_RW(
                        SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
                    if (!d.chunk) d.error = Mix_GetError();
                    SDL_TLSCleanup();  // the error text SDL keeps for this thread
                    return d;
                }).share();
}

Mix_Chunk* AudioClip::chunk(std::string& why) const {
    if (!taken_ && decoding_.valid()) {
        decoded_ = decoding_.get();
        decoding_ = {};
        taken_ = true;
    }
    why = decoded_.error;
    return decoded_.chunk;
}

void AudioClip::release() {
    std::string ignored;
    if (Mix_Chunk* c = chunk(ignored)) Mix_FreeChunk(c);
    decoded_ = {};
}

}  // namespace sl
