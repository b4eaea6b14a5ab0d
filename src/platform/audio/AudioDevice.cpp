/*
 * Plays clips on the sound device once a background task has opened it; until then, or without a
 * device, it only keeps time for them. play writes a Voice into voices_ and returns its channel
 * and serial, and later calls turn that id back into a live index through channelOf. settle takes
 * the opener's answer, from the update phase, play, silent or the destructor, and moves voices
 * started early onto the device. Indices below channelCount belong to the mixer, those from it
 * upwards to music slots: slot 1 is index 33.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "platform/audio/AudioProbe.h"
#include "platform/core/Log.h"
#include "platform/core/portable/Threads.h"

namespace sl {
namespace {

std::string clipName(const std::string& pathOrName) {
    return std::filesystem::path(pathOrName).stem().string();
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both marks are needed, as an Opus file opens with OggS too. With one segment the codec header
// starts at byte 28, inside the 64 searched.
bool isOggVorbis(std::span<const std::uint8_t> bytes) {
    static constexpr std::string_view mark = "\x01vorbis";
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 64));
    return head.starts_with("OggS") && head.find(mark) != std::string_view::npos;
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * ChannelMixer::maxVolume));
}

}  // namespace

AudioDevice::AudioDevice(Engine& engine, Mode mode, std::shared_future<void> openAfter)
    : engine_(engine) {
    if (mode == Mode::silent) {
        logInfo("Audio: silent driver");
        opened_ = true;
        return;
    }
    // The opener writes mixer_ and openedHow_ through this, so the main thread reads them only
    // after taking the future's answer, and the destructor has to wait for it.
    opening_ = portable::runAsync([this, openAfter] {
                   if (openAfter.valid()) openAfter.wait();
                   const bool opened = open();
                   SDL_TLSCleanup();  // the error text SDL keeps for this thread
                   return opened;
               }).share();
    engine_.joinPhase(FramePhase::update, *this);
}

bool AudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openedHow_ = fmt::format("no sound device ({})", SDL_GetError());
        return false;
    }
    std::string why;
    mixer_ = ChannelMixer::open(channelCount, why);
    if (!mixer_) {
        openedHow_ = fmt::format("the sound device could not open ({})", why);
        // Balances the successful init above, as the destructor quits the subsystem only when the
        // device is open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL picks its sample converters lazily, unguarded; do it here, before clips decode on
    // workers while music streams convert on the main thread.
    SDL_AudioCVT warmUp;
    SDL_BuildAudioCVT(&warmUp, AUDIO_S16SYS, 2, 22050, AUDIO_F32SYS, 2, 44100);
    openedHow_ = fmt::format("sound device open ({})", SDL_GetCurrentAudioDriver());
    return true;
}

void AudioDevice::settle(bool wait) {
    if (opened_) return;
    // Without threads the opening is deferred: it runs here, on first use.
    const auto status = opening_.wait_for(std::chrono::seconds(0));
    if (!wait && status != std::future_status::ready) return;
    open_ = opening_.get();
    opened_ = true;
    if (!open_) {
        logWarning("Audio: {}; playing silently", openedHow_);
        return;
    }
    logInfo("Audio: {}", openedHow_);
    streams_ = std::make_unique<MusicStreams>(*mixer_);
    // open_ and streams_ have to be set by now, since moving a voice starts and pauses it through
    // them.
    moveWaitingVoices();
}

bool AudioDevice::silent() {
    settle(true);
    return !open_;
}

void AudioDevice::runPhase(FramePhase phase) {
    if (phase == FramePhase::update) settle(false);
}

// Empties the whole table before starting anything, since a moved voice may land on an index
// another waiting voice still holds. Sounds whose time has run out are dropped. startOnDevice
// takes no position, so the others start from their beginning.
void AudioDevice::moveWaitingVoices() {
    std::vector<Voice> waiting;
    for (Voice& v : voices_) {
        if (v.waiting && v.serial != 0 && playingSilently(v)) waiting.push_back(v);
        v = Voice{};
    }
    for (Voice& v : waiting) {
        const int channel = startOnDevice(*v.waiting, v.loop, v.volume);
        if (channel < 0) continue;
        v.waiting.reset();
        moved_[v.serial] = channel;
        const bool paused = v.pausedAt >= 0;
        voices_[channel] = std::move(v);
        // pausedAt came along with the voice, but the device has just started the sound, so the
        // pause is applied again there.
        if (paused) setPaused({channel, voices_[channel].serial}, true);
    }
}

// The order matters. The opener uses this object, so its answer is awaited before the members go.
// streams_ was built on the mixer and goes before it. Clips still held elsewhere outlive the
// device, so they wait for their workers and give up their samples before SDL audio quits.
AudioDevice::~AudioDevice() {
    cache_.clear();
    if (opening_.valid()) engine_.leavePhase(*this);
    settle(true);
    if (!ready()) return;
    mixer_->haltAll();
    streams_.reset();
    for (auto& weak : live_)
        if (auto clip = weak.lock()) clip->release();
    mixer_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::reportOnce(const std::string& key, const std::string& message) {
    if (reported_.insert(key).second) logWarning("Audio: {}", message);
}

void AudioDevice::reportDamagedStreams() {
    if (!streams_) return;
    for (int slot : streams_->takeDamaged())
        reportOnce("damaged " + voices_[channelCount + slot].clip,
                   fmt::format("music \"{}\" breaks off early (damaged or cut short); what "
                               "there is of it plays",
                               voices_[channelCount + slot].clip));
}

double AudioDevice::now() const {
    return engine_.clock().unscaledTime();
}

AudioClipRef AudioDevice::loadClip(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    const auto bytes = readFile(path);
    if (bytes.empty()) {
        if (reported_.insert(path).second) logWarning("Audio: clip \"{}\" not found", path);
        // A failed load is cached as null, so a missing file is not read again.
        cache_[path] = nullptr;
        return nullptr;
    }
    return makeClip(path, bytes);
}

AudioClipRef AudioDevice::loadClip(const std::string& name, std::span<const std::uint8_t> bytes) {
    // The name alone decides: once it is cached, the bytes passed in are ignored.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    return makeClip(name, bytes);
}

AudioClipRef AudioDevice::findClip(const std::string& pathOrName) const {
    auto it = cache_.find(pathOrName);
    return it == cache_.end() ? nullptr : it->second;
}

AudioClipRef AudioDevice::makeClip(const std::string& key, std::span<const std::uint8_t> bytes) {
    auto fail = [&](const std::string& why) -> AudioClipRef {
        reportOnce(key, fmt::format("clip \"{}\" unreadable: {}", key, why));
        cache_[key] = nullptr;
        return nullptr;
    };
    const std::optional<double> length = probeAudioLength(bytes);
    if (!length) return fail("not a WAV or Ogg file");
    if (oggCutShort(bytes))
        reportOnce(key, fmt::format("clip \"{}\" is cut short; what there is of it plays", key));
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    // A 60 s Vorbis clip is streamed; a 60 s WAV or a 5 s Vorbis clip is decoded whole.
    const bool streamed = *length >= streamFromSeconds && isOggVorbis(bytes);
    auto clip = std::make_shared<AudioClip>(clipName(key), *length, std::move(kept), streamed);
    // Skipped in silent mode and once the opening has failed, where no samples are needed. While
    // the opening is pending, the worker waits for its answer.
    if (opening_.valid() && (!opened_ || open_)) clip->decodeAhead(opening_);
    std::erase_if(live_, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
    live_.push_back(clip);
    cache_[key] = clip;
    return clip;
}

int AudioDevice::startOnDevice(const AudioClip& clip, bool loop, float volume) {
    // Runs before a slot is reused, because the warning takes the clip's name from the slot's
    // voice, which play then overwrites.
    reportDamagedStreams();
    std::string why;
    if (clip.streamed()) {
        const int slot = streams_->start(clip.bytes(), loop, volume, why);
        if (slot < 0)
            reportOnce(clip.name(), fmt::format("music \"{}\" cannot play: {}", clip.name(), why));
        return slot < 0 ? -1 : channelCount + slot;
    }
    ChannelMixer::Samples samples = clip.samples(why);
    if (!samples) {
        reportOnce(clip.name(), fmt::format("clip \"{}\" unreadable: {}", clip.name(), why));
        return -1;
    }
    const int channel = mixer_->play(std::move(samples), loop, mixVolume(volume));
    if (channel < 0) reportFullChannels(clip);
    return channel;
}

void AudioDevice::reportFullChannels(const AudioClip& clip) {
    if (reportedFullChannels_) return;
    reportedFullChannels_ = true;
    logWarning("Audio: all {} channels busy; \"{}\" not played", channelCount, clip.name());
}

// play gets a plain reference, but a waiting voice has to keep its clip alive until the device
// opens. A clip not made by this device yields null, and its voice is then not moved.
AudioClipRef AudioDevice::sharedClip(const AudioClip& clip) const {
    for (const auto& weak : live_)
        if (AudioClipRef held = weak.lock(); held.get() == &clip) return held;
    return nullptr;
}

// Before the device is open, even a music clip takes one of the 32 mixer indices and gets a slot
// only when it is moved. An unused voice has serial 0, which channelOf rejects, so its channel
// counts as free.
VoiceId AudioDevice::play(const AudioClip& clip, bool loop, float volume) {
    settle(!portable::hasThreads);
    int channel = -1;
    AudioClipRef waiting;
    if (ready()) {
        channel = startOnDevice(clip, loop, volume);
        if (channel < 0) return {};
    } else {
        // The silent driver takes the first channel whose sound has ended.
        for (int c = 0; c < channelCount && channel < 0; ++c)
            if (!isPlaying({c, voices_[c].serial})) channel = c;
        if (channel < 0) {
            reportFullChannels(clip);
            return {};
        }
        if (!opened_) waiting = sharedClip(clip);
    }
    voices_[channel] = {nextSerial_++, now(), -1,        clip.length(), loop,
                        std::clamp(volume, 0.0f, 1.0f), clip.name(), std::move(waiting)};
    return {channel, voices_[channel].serial};
}

// Comparing serials keeps an old id from reaching a newer sound on the same channel. Id {2, 5}
// whose voice moved to index 32 fails the direct check; moved_[5] then gives 32, where the serial
// is compared again.
int AudioDevice::channelOf(VoiceId id) const {
    if (id.channel < 0 || id.channel >= static_cast<int>(voices_.size()) || id.serial == 0)
        return -1;
    if (voices_[id.channel].serial == id.serial) return id.channel;
    auto moved = moved_.find(id.serial);
    return moved != moved_.end() && voices_[moved->second].serial == id.serial ? moved->second
                                                                                : -1;
}

void AudioDevice::stop(VoiceId id) {
    const int c = channelOf(id);
    if (c < 0) return;
    if (ready()) streamedVoice(c) ? streams_->stop(slotOf(c)) : mixer_->halt(c);
    voices_[c] = Voice{};
    moved_.erase(id.serial);
}

void AudioDevice::setVolume(VoiceId id, float volume) {
    const int c = channelOf(id);
    if (c < 0) return;
    voices_[c].volume = std::clamp(volume, 0.0f, 1.0f);
    if (!ready()) return;
    reportDamagedStreams();
    streamedVoice(c) ? streams_->setVolume(slotOf(c), volume)
                     : mixer_->setVolume(c, mixVolume(volume));
}

float AudioDevice::volumeOf(VoiceId id) const {
    const int c = channelOf(id);
    return c >= 0 && isPlaying(id) ? voices_[c].volume : 0.0f;
}

bool AudioDevice::isPlaying(VoiceId id) const {
    const int c = channelOf(id);
    if (c < 0) return false;
    if (ready()) return streamedVoice(c) ? streams_->playing(slotOf(c)) : mixer_->playing(c);
    return playingSilently(voices_[c]);
}

bool AudioDevice::playingSilently(const Voice& v) const {
    if (v.loop) return true;
    const double at = v.pausedAt >= 0 ? v.pausedAt : now();
    return at - v.started < v.length;
}

void AudioDevice::setPaused(VoiceId id, bool paused) {
    const int c = channelOf(id);
    if (c < 0) return;
    if (ready()) {
        if (streamedVoice(c))
            streams_->setPaused(slotOf(c), paused);
        else
            mixer_->setPaused(c, paused);
        return;
    }
    Voice& v = voices_[c];
    if (paused && v.pausedAt < 0) {
        v.pausedAt = now();
    } else if (!paused && v.pausedAt >= 0) {
        // Shifting the start by the pause keeps the remaining time: started at 10 with length 3,
        // paused at 12 and resumed at 20, the sound counts from 18 and ends at 21.
        v.started += now() - v.pausedAt;
        v.pausedAt = -1;
    }
}

}  // namespace sl
