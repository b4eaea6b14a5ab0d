/*
 * Decodes Ogg Vorbis music while it plays and mixes it into the device's buffer. start() opens the
 * file on the caller's thread and puts the ready stream in a slot; afterwards the mixer's hook
 * brings the sound thread to mix(), which tops up each stream's converter, takes up to one buffer
 * from it and adds that to the output. One mutex guards the slots between the controls and the
 * sound thread. A stream that runs out is only marked finished there; its slot is emptied or
 * reused later by a control call.
 */
#include "platform/audio/MusicStreams.h"

#include "platform/audio/OggBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sl {
namespace {

// Reads per mix call at most, so a damaged file cannot hold the sound thread.
constexpr int maxReadsPerMix = 64;

// Maps 0..1 to SDL's 0..128, so 0.5 gives 64; values outside the range are clamped first.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * ChannelMixer::maxVolume));
}

}  // namespace

// Must stay at one address once opened, since `file` keeps a pointer to `cursor`; that is why the
// slots hold it by unique_ptr. `bytes` shares ownership of the data that `cursor` only views.
struct MusicStreams::Stream {
    Bytes bytes;
    OggBytes cursor;
    OggVorbis_File file{};
    SDL_AudioStream* convert = nullptr;
    bool loop = false, paused = false;
    int volume = ChannelMixer::maxVolume;
    // Set by the sound thread: the input may have ended while converted sound still waits, and
    // only when that is drained is the stream finished.
    bool producedThisPass = false, inputEnded = false, finished = false;
    bool damaged = false, damageTold = false;

    ~Stream() {
        if (convert) SDL_FreeAudioStream(convert);
        ov_clear(&file);
    }
    // Decodes until `wanted` converted bytes wait or the input ends.
    void fill(int wanted) {
        char buffer[4096];
        for (int reads = 0;
             !inputEnded && SDL_AudioStreamAvailable(convert) < wanted && reads < maxReadsPerMix;
             ++reads) {
            int section = 0;
            const long n = ov_read(&file, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2,
                                   1, &section);
            if (n > 0) {
                SDL_AudioStreamPut(convert, buffer, static_cast<int>(n));
                producedThisPass = true;
                continue;
            }
            if (n == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
            // Any other negative result is handled like the end of the file, but remembered for
            // takeDamaged().
            if (n < 0) damaged = true;
            // The end, or a break: a loop starts again when this pass gave any sound at all.
            if (loop && producedThisPass && ov_pcm_seek(&file, 0) == 0) {
                // Cleared for the new pass: if that pass yields nothing, the next end is final, so
                // a file without sound cannot loop for ever.
                producedThisPass = false;
                continue;
            }
            inputEnded = true;
            // The converter holds back a few samples for resampling; without the flush the tail
            // would not become available.
            SDL_AudioStreamFlush(convert);
        }
    }
};

MusicStreams::MusicStreams(ChannelMixer& mixer) : mixer_(mixer) {
    mixer_.setHook(&MusicStreams::mixAll, this);
}

MusicStreams::~MusicStreams() {
    // The hook goes before the mutex is taken. The sound thread holds the device's lock and then
    // takes mutex_; taking them here in the opposite order could deadlock.
    mixer_.setHook(nullptr, nullptr);  // returns once no mix runs
    std::lock_guard lock(mutex_);
    for (auto& s : slots_) s.reset();
}

int MusicStreams::start(const Bytes& bytes, bool loop, float volume, std::string& why) {
    auto stream = std::make_unique<Stream>();
    stream->bytes = bytes;
    stream->cursor.bytes = *bytes;
    // Opening and reading the headers happens before the lock, so the streams already playing are
    // not held up. On failure the unique_ptr discards the half-built stream.
    if (int rc = ov_open_callbacks(&stream->cursor, &stream->file, nullptr, 0, oggBytesCallbacks);
        rc != 0) {
        std::memset(&stream->file, 0, sizeof stream->file);  // nothing for ov_clear to free
        why = rc == OV_ENOTVORBIS ? "not an Ogg Vorbis file" : "its headers cannot be read";
        return -1;
    }
    const vorbis_info* info = ov_info(&stream->file, -1);
    stream->convert = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                         static_cast<int>(info->rate), device_.format,
                                         device_.channels, device_.freq);
    if (!stream->convert) {
        why = SDL_GetError();
        return -1;
    }
    stream->loop = loop;
    stream->volume = mixVolume(volume);
    std::lock_guard lock(mutex_);
    for (int slot = 0; slot < slotCount; ++slot) {
        // A finished stream counts as a free slot, so the same number can later stand for another
        // stream.
        if (slots_[slot] && !slots_[slot]->finished) continue;
        slots_[slot] = std::move(stream);
        return slot;
    }
    why = "every music stream is busy";
    return -1;
}

void MusicStreams::stop(int slot) {
    // Outlives the guard below, so the decoder is torn down without making the sound thread wait
    // for the mutex.
    std::unique_ptr<Stream> gone;
    std::lock_guard lock(mutex_);
    if (slot >= 0 && slot < slotCount) gone = std::move(slots_[slot]);
}

void MusicStreams::setVolume(int slot, float volume) {
    std::lock_guard lock(mutex_);
    if (slot >= 0 && slot < slotCount && slots_[slot]) slots_[slot]->volume = mixVolume(volume);
}

void MusicStreams::setPaused(int slot, bool paused) {
    std::lock_guard lock(mutex_);
    if (slot >= 0 && slot < slotCount && slots_[slot]) slots_[slot]->paused = paused;
}

bool MusicStreams::playing(int slot) const {
    std::lock_guard lock(mutex_);
    return slot >= 0 && slot < slotCount && slots_[slot] && !slots_[slot]->finished;
}

std::vector<int> MusicStreams::takeDamaged() {
    std::vector<int> out;
    std::lock_guard lock(mutex_);
    for (int slot = 0; slot < slotCount; ++slot) {
        Stream* s = slots_[slot].get();
        if (s && s->damaged && !s->damageTold) {
            // The mark belongs to the stream, not to the slot: a new stream in the same slot can
            // be reported again.
            s->damageTold = true;
            out.push_back(slot);
        }
    }
    return out;
}

void MusicStreams::mixAll(void* self, Uint8* out, int length) {
    static_cast<MusicStreams*>(self)->mix(out, length);
}

void MusicStreams::mix(Uint8* out, int length) {
    std::lock_guard lock(mutex_);
    // Only grows, so buffers of a steady size cause one allocation, at the first mix.
    if (scratch_.size() < static_cast<std::size_t>(length))
        scratch_.resize(static_cast<std::size_t>(length));
    for (auto& slot : slots_) {
        Stream* s = slot.get();
        if (!s || s->paused || s->finished) continue;
        s->fill(length);
        const int got = SDL_AudioStreamGet(s->convert, scratch_.data(), length);
        // Near the end `got` can be less than `length`; the rest of the buffer keeps what was
        // already mixed there.
        if (got > 0)
            SDL_MixAudioFormat(out, scratch_.data(), device_.format, static_cast<Uint32>(got),
                               s->volume);
        // Waits until the converter is empty as well. With 10000 bytes left after the input ended
        // and 4096 per call, the stream plays 4096, 4096 and 1808 bytes, then finishes.
        if (s->inputEnded && SDL_AudioStreamAvailable(s->convert) == 0) s->finished = true;
    }
}

}  // namespace sl
