#pragma once
// The sound service: our ChannelMixer on the sound device, with one channel per playing sound
// and its own volume, or a silent driver when headless or when no device opens (logged once).
// The silent driver plays nothing but keeps time: a sound "plays" for its clip's length on
// the engine's unscaled clock, so the game's logic sees the same thing either way.
// The device opens on a thread of its own, so neither the first frame nor the first sound waits
// for it: a sound started before it is open keeps time like the silent driver's and moves onto
// the device, with the same id, in the first frame after it opens. Clips are loaded from OGG or WAV files or bytes and cached by path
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
#include "platform/audio/ChannelMixer.h"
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
    // openAfter, when given, holds the opening until it is ready (tests use it).
    AudioDevice(Engine& engine, Mode mode, std::shared_future<void> openAfter = {});
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Waits for the device's opening to be settled.
    bool silent();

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

    void runPhase(FramePhase phase) override;

  private:
    struct Voice {
        std::uint64_t serial = 0;
        double started = 0;  // silent driver: unscaled time of the start
        double pausedAt = -1;
        double length = 0;
        bool loop = false;
        float volume = 0;
        std::string clip;  // for log lines
        AudioClipRef waiting;  // started before the device was open: moved onto it then
    };
    // Opens the device (on the opener's thread); false with openedHow_ saying why not.
    bool open();
    // Whether the device is open (never waits: until its opening is settled, it is not).
    bool ready() const { return open_; }
    // Takes the opener's answer when it is there (or, with wait, once it is) and moves the
    // sounds started meanwhile onto the device.
    void settle(bool wait);
    void moveWaitingVoices();
    // Starts a clip on the device: the voice's channel, or -1 (logged once).
    int startOnDevice(const AudioClip& clip, bool loop, float volume);
    bool playingSilently(const Voice& v) const;
    AudioClipRef sharedClip(const AudioClip& clip) const;
    bool streamedVoice(int channel) const { return channel >= channelCount; }
    int slotOf(int channel) const { return channel - channelCount; }
    // The channel a live voice is on (it may have moved there when the device opened), or -1.
    int channelOf(VoiceId id) const;
    void reportFullChannels(const AudioClip& clip);
    void reportOnce(const std::string& key, const std::string& message);
    void reportDamagedStreams();
    AudioClipRef makeClip(const std::string& key, std::span<const std::uint8_t> bytes);
    double now() const;

    Engine& engine_;
    std::shared_future<bool> opening_;  // device mode: the opener's answer
    std::string openedHow_;             // the opener's log line
    bool open_ = false;
    bool opened_ = false;  // the answer is taken
    std::unique_ptr<ChannelMixer> mixer_;  // made by the opener's thread
    std::unique_ptr<MusicStreams> streams_;
    std::vector<Voice> voices_ = std::vector<Voice>(channelCount + MusicStreams::slotCount);
    std::uint64_t nextSerial_ = 1;
    // Where voices moved onto the device went: serial → channel.
    std::unordered_map<std::uint64_t, int> moved_;
    std::unordered_map<std::string, AudioClipRef> cache_;
    std::set<std::string> reported_;
    std::vector<std::weak_ptr<AudioClip>> live_;
    bool reportedFullChannels_ = false;
};

}  // namespace sl
