#pragma once
// A sound player on a node: one clip played (once or looping) at the source's own volume,
// plus overlapping one-shots. Two sources are two mixer channels, so one track can fade out
// while another fades in. Disabling or destroying the source stops its sounds; the game going
// to the background pauses them.
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

namespace sl {

class AudioSource : public Component {
  public:
    const AudioClipRef& clip() const { return clip_; }
    // A new clip stops the one playing.
    void setClip(AudioClipRef clip);
    float volume() const { return volume_; }
    // 0..1, applied at once to everything the source is playing.
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    // Plays the clip from its start (a missing clip is silent).
    void play();
    // Plays a clip once over whatever is playing, at volume × volumeScale.
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1);
    void stop();
    // Whether the source's clip (not its one-shots) is playing.
    bool isPlaying() const;
    // How many one-shots are still sounding.
    int playingOneShots() const;

  protected:
    void awake() override;
    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }
    void onApplicationPause(bool paused) override;

  private:
    AudioDevice& device() const;
    struct OneShot {
        VoiceId voice;
        float scale;
    };

    AudioClipRef clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;
    VoiceId voice_;
    std::vector<OneShot> oneShots_;
};

}  // namespace sl
