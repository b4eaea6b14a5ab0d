#pragma once
// The sound service: SDL_mixer on the sound device, with one mixer channel per playing sound
// and its own volume, or a silent driver when headless or when no device opens (logged once).
// The silent driver plays nothing but keeps time: a sound "plays" for its clip's length on
// the engine's unscaled clock, so the game's logic sees the same thing either way.
// The device opens on a thread of its own, so the first frame does not wait for it; the first
// call that needs it does. Clips are loaded from OGG or WAV files or bytes and cached by path
// or name, kept compressed: music streams as it plays (MusicStreams), short clips are decoded
// on workers once the device is open (see AudioClip).
#include <cstdint>
#include <future>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/MusicStreams.h"
#include "platform/core/Engine.h"

namespace sl {

// One playing of a clip. Stale ids (the sound ended, its channel was reused) are harmless.
struct VoiceId {
    int channel = -1;
    std::uint64_t serial = 0;
    bool valid() const { return channel >= 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

class AudioDevice : public EngineService {
  public:
    enum class Mode { device, silent };

    // Opens the sound device, or runs silent when it cannot.
    explicit AudioDevice(Engine& engine) : AudioDevice(engine, Mode::device) {}
    AudioDevice(Engine& engine, Mode mode);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool silent() const { return !ready(); }

    // Null when missing or unreadable (logged once per path or name).
    AudioClipRef loadClip(const std::string& path);
    AudioClipRef loadClip(const std::string& name, std::span<const std::uint8_t> bytes);
    AudioClipRef findClip(const std::string& pathOrName) const;

    // Starts a clip at a volume (0..1); an invalid id when nothing could play.
    VoiceId play(const AudioClip& clip, bool loop, float volume);
    void stop(VoiceId voice);
    void setVolume(VoiceId voice, float volume);
    bool isPlaying(VoiceId voice) const;
    void setPaused(VoiceId voice, bool paused);
    // The volume a voice was last given, for tests (0 when it is not playing).
    float volumeOf(VoiceId voice) const;

    static constexpr int channelCount = 32;
    // Ogg Vorbis clips at least this long are streamed rather than decoded whole.
    static constexpr double streamFromSeconds = 8;

  private:
    struct Voice {
        std::uint64_t serial = 0;
        double started = 0;  // silent driver: unscaled time of the start
        double pausedAt = -1;
        double length = 0;
        bool loop = false;
        float volume = 0;
        std::string clip;  // for log lines
    };
    // Opens the device (on the opener's thread); false with openedHow_ saying why not.
    bool open();
    // Whether the device is open, waiting for its opening the first time.
    bool ready() const;
    bool streamedVoice(VoiceId id) const { return id.channel >= channelCount; }
    int slotOf(VoiceId id) const { return id.channel - channelCount; }
    void reportOnce(const std::string& key, const std::string& message);
    void reportDamagedStreams();
    AudioClipRef makeClip(const std::string& key, std::span<const std::uint8_t> bytes);
    const Voice* voiceFor(VoiceId id) const;
    Voice* voiceFor(VoiceId id);
    double now() const;

    Engine& engine_;
    std::shared_future<bool> opening_;  // device mode: the opener's answer
    std::string openedHow_;             // the opener's log line
    mutable bool open_ = false;
    mutable bool opened_ = false;  // the answer is taken
    mutable std::unique_ptr<MusicStreams> streams_;
    std::vector<Voice> voices_ = std::vector<Voice>(channelCount + MusicStreams::slotCount);
    std::uint64_t nextSerial_ = 1;
    std::unordered_map<std::string, AudioClipRef> cache_;
    std::set<std::string> reported_;
    std::vector<std::weak_ptr<AudioClip>> live_;
    bool reportedFullChannels_ = false;
};

}  // namespace sl
