#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioProbe.h"
#include "platform/core/Log.h"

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

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

AudioClip::AudioClip(std::string name, double lengthSeconds, Mix_Chunk* chunk)
    : name_(std::move(name)), length_(lengthSeconds), chunk_(chunk) {}

AudioClip::~AudioClip() {
    release();
}

void AudioClip::release() {
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
}

AudioDevice::AudioDevice(Engine& engine, Mode mode) : engine_(engine) {
    if (mode == Mode::silent) {
        logInfo("Audio: silent driver");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("Audio: no sound device ({}); playing silently", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("Audio: the sound device could not open ({}); playing silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(channelCount);
    open_ = true;
    logInfo("Audio: sound device open ({})", SDL_GetCurrentAudioDriver());
}

AudioDevice::~AudioDevice() {
    cache_.clear();
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& weak : live_)
        if (auto clip = weak.lock()) clip->release();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
        if (reported_.insert(key).second) logWarning("Audio: clip \"{}\" unreadable: {}", key, why);
        cache_[key] = nullptr;
        return nullptr;
    };
    const std::optional<double> probed = probeAudioLength(bytes);
    Mix_Chunk* chunk = nullptr;
    double length = probed.value_or(0);
    if (open_) {
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) return fail(Mix_GetError());
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        const double bytesPerSecond =
            static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        if (bytesPerSecond > 0) length = chunk->alen / bytesPerSecond;
    } else if (!probed) {
        return fail("not a WAV or Ogg file");
    }
    auto clip = std::make_shared<AudioClip>(clipName(key), length, chunk);
    std::erase_if(live_, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
    live_.push_back(clip);
    cache_[key] = clip;
    return clip;
}

VoiceId AudioDevice::play(const AudioClip& clip, bool loop, float volume) {
    int channel = -1;
    if (open_) {
        if (!clip.chunk()) return {};
        channel = Mix_PlayChannel(-1, clip.chunk(), loop ? -1 : 0);
        if (channel >= 0) Mix_Volume(channel, mixVolume(volume));
    } else {
        // The silent driver takes the first channel whose sound has ended.
        for (int c = 0; c < channelCount && channel < 0; ++c)
            if (!isPlaying({c, voices_[c].serial})) channel = c;
    }
    if (channel < 0 || channel >= channelCount) {
        if (!reportedFullChannels_) {
            reportedFullChannels_ = true;
            logWarning("Audio: all {} channels busy; \"{}\" not played", channelCount, clip.name());
        }
        return {};
    }
    voices_[channel] = {nextSerial_++, now(), -1,
                        clip.length(), loop,  std::clamp(volume, 0.0f, 1.0f)};
    return {channel, voices_[channel].serial};
}

const AudioDevice::Voice* AudioDevice::voiceFor(VoiceId id) const {
    if (id.channel < 0 || id.channel >= channelCount) return nullptr;
    const Voice& v = voices_[id.channel];
    return v.serial == id.serial ? &v : nullptr;
}

AudioDevice::Voice* AudioDevice::voiceFor(VoiceId id) {
    return const_cast<Voice*>(std::as_const(*this).voiceFor(id));
}

void AudioDevice::stop(VoiceId id) {
    Voice* v = voiceFor(id);
    if (!v) return;
    if (open_) Mix_HaltChannel(id.channel);
    v->serial = 0;
}

void AudioDevice::setVolume(VoiceId id, float volume) {
    Voice* v = voiceFor(id);
    if (!v) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_Volume(id.channel, mixVolume(volume));
}

float AudioDevice::volumeOf(VoiceId id) const {
    const Voice* v = voiceFor(id);
    return v && isPlaying(id) ? v->volume : 0.0f;
}

bool AudioDevice::isPlaying(VoiceId id) const {
    const Voice* v = voiceFor(id);
    if (!v || v->serial == 0) return false;
    if (open_) return Mix_Playing(id.channel) != 0;
    if (v->loop) return true;
    const double at = v->pausedAt >= 0 ? v->pausedAt : now();
    return at - v->started < v->length;
}

void AudioDevice::setPaused(VoiceId id, bool paused) {
    Voice* v = voiceFor(id);
    if (!v) return;
    if (open_) {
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
