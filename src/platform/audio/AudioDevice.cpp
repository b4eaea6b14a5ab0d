#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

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

bool isOggVorbis(std::span<const std::uint8_t> bytes) {
    static constexpr std::string_view mark = "\x01vorbis";
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 64));
    return head.starts_with("OggS") && head.find(mark) != std::string_view::npos;
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

AudioDevice::AudioDevice(Engine& engine, Mode mode) : engine_(engine) {
    if (mode == Mode::silent) {
        logInfo("Audio: silent driver");
        opened_ = true;
        return;
    }
    opening_ = portable::runAsync([this] {
                   const bool opened = open();
                   SDL_TLSCleanup();  // the error text SDL keeps for this thread
                   return opened;
               }).share();
}

bool AudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openedHow_ = fmt::format("no sound device ({})", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        openedHow_ = fmt::format("the sound device could not open ({})", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(channelCount);
    // SDL picks its sample converters lazily, unguarded; do it here, before clips decode on
    // workers while music streams convert on the main thread.
    SDL_AudioCVT warmUp;
    SDL_BuildAudioCVT(&warmUp, AUDIO_S16SYS, 2, 22050, AUDIO_F32SYS, 2, 44100);
    openedHow_ = fmt::format("sound device open ({})", SDL_GetCurrentAudioDriver());
    return true;
}

bool AudioDevice::ready() const {
    if (opened_) return open_;
    open_ = opening_.get();
    opened_ = true;
    if (open_) {
        logInfo("Audio: {}", openedHow_);
        streams_ = std::make_unique<MusicStreams>();
    } else {
        logWarning("Audio: {}; playing silently", openedHow_);
    }
    return open_;
}

AudioDevice::~AudioDevice() {
    cache_.clear();
    if (!ready()) return;
    Mix_HaltChannel(-1);
    streams_.reset();
    for (auto& weak : live_)
        if (auto clip = weak.lock()) clip->release();
    Mix_CloseAudio();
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
        cache_[path] = nullptr;
        return nullptr;
    }
    return makeClip(path, bytes);
}

AudioClipRef AudioDevice::loadClip(const std::string& name, std::span<const std::uint8_t> bytes) {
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
    const bool streamed = *length >= streamFromSeconds && isOggVorbis(bytes);
    auto clip = std::make_shared<AudioClip>(clipName(key), *length, std::move(kept), streamed);
    if (opening_.valid() && (!opened_ || open_)) clip->decodeAhead(opening_);
    std::erase_if(live_, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
    live_.push_back(clip);
    cache_[key] = clip;
    return clip;
}

VoiceId AudioDevice::play(const AudioClip& clip, bool loop, float volume) {
    int channel = -1;
    if (ready()) {
        reportDamagedStreams();
        std::string why;
        if (clip.streamed()) {
            const int slot = streams_->start(clip.bytes(), loop, volume, why);
            if (slot < 0) {
                reportOnce(clip.name(),
                           fmt::format("music \"{}\" cannot play: {}", clip.name(), why));
                return {};
            }
            channel = channelCount + slot;
        } else {
            Mix_Chunk* chunk = clip.chunk(why);
            if (!chunk) {
                reportOnce(clip.name(),
                           fmt::format("clip \"{}\" unreadable: {}", clip.name(), why));
                return {};
            }
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
            if (channel >= 0) Mix_Volume(channel, mixVolume(volume));
        }
    } else {
        // The silent driver takes the first channel whose sound has ended.
        for (int c = 0; c < channelCount && channel < 0; ++c)
            if (!isPlaying({c, voices_[c].serial})) channel = c;
    }
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) {
        if (!reportedFullChannels_) {
            reportedFullChannels_ = true;
            logWarning("Audio: all {} channels busy; \"{}\" not played", channelCount, clip.name());
        }
        return {};
    }
    voices_[channel] = {
        nextSerial_++, now(), -1, clip.length(), loop, std::clamp(volume, 0.0f, 1.0f), clip.name()};
    return {channel, voices_[channel].serial};
}

const AudioDevice::Voice* AudioDevice::voiceFor(VoiceId id) const {
    if (id.channel < 0 || id.channel >= static_cast<int>(voices_.size())) return nullptr;
    const Voice& v = voices_[id.channel];
    return v.serial == id.serial ? &v : nullptr;
}

AudioDevice::Voice* AudioDevice::voiceFor(VoiceId id) {
    return const_cast<Voice*>(std::as_const(*this).voiceFor(id));
}

void AudioDevice::stop(VoiceId id) {
    Voice* v = voiceFor(id);
    if (!v) return;
    if (ready()) streamedVoice(id) ? streams_->stop(slotOf(id)) : (void)Mix_HaltChannel(id.channel);
    v->serial = 0;
}

void AudioDevice::setVolume(VoiceId id, float volume) {
    Voice* v = voiceFor(id);
    if (!v) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    if (!ready()) return;
    reportDamagedStreams();
    streamedVoice(id) ? streams_->setVolume(slotOf(id), volume)
                      : (void)Mix_Volume(id.channel, mixVolume(volume));
}

float AudioDevice::volumeOf(VoiceId id) const {
    const Voice* v = voiceFor(id);
    return v && isPlaying(id) ? v->volume : 0.0f;
}

bool AudioDevice::isPlaying(VoiceId id) const {
    const Voice* v = voiceFor(id);
    if (!v || v->serial == 0) return false;
    if (ready())
        return streamedVoice(id) ? streams_->playing(slotOf(id)) : Mix_Playing(id.channel) != 0;
    if (v->loop) return true;
    const double at = v->pausedAt >= 0 ? v->pausedAt : now();
    return at - v->started < v->length;
}

void AudioDevice::setPaused(VoiceId id, bool paused) {
    Voice* v = voiceFor(id);
    if (!v) return;
    if (ready()) {
        if (streamedVoice(id))
            streams_->setPaused(slotOf(id), paused);
        else
            paused ? Mix_Pause(id.channel) : Mix_Resume(id.channel);
        return;
    }
    if (paused && v->pausedAt < 0) {
        v->pausedAt = now();
    } else if (!paused && v->pausedAt >= 0) {
        v->started += now() - v->pausedAt;
        v->pausedAt = -1;
    }
}

}  // namespace sl
