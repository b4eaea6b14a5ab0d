#include "platform/audio/AudioClip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <condition_variable>
#include <mutex>

#include "platform/core/portable/Threads.h"

namespace sl {
namespace {

// Clips decode two at a time however many a scene loads, so decoding never crowds the cores.
class DecodeSlots {
  public:
    void acquire() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [this] { return free_ > 0; });
        --free_;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            ++free_;
        }
        freed_.notify_one();
    }

  private:
    std::mutex mutex_;
    std::condition_variable freed_;
    int free_ = 2;
};
DecodeSlots decodeSlots;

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
                    decodeSlots.acquire();
                    d.chunk = Mix_LoadWAV_RW(
                        SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
                    decodeSlots.release();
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
