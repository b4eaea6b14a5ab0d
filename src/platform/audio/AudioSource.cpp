/*
 * Plays one main clip and overlapping one-shots through the AudioDevice, keeping only their voice
 * ids. An id may outlast its sound, so whether something is still heard is asked of the device.
 * volume_ is remembered here and goes into each new voice as well as the running ones.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace sl {

AudioDevice& AudioSource::device() const {
    return engine().service<AudioDevice>();
}

void AudioSource::awake() {
    if (playOnAwake_) play();
}

void AudioSource::setClip(AudioClipRef clip) {
    // Setting the same clip again leaves it playing. A new one is not started; that takes a call
    // to play.
    if (clip == clip_) return;
    if (voice_.valid()) device().stop(voice_);
    voice_ = {};
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!voice_.valid() && oneShots_.empty()) return;
    AudioDevice& d = device();
    d.setVolume(voice_, volume_);
    // Each one-shot keeps its own scale: volume 0.5 with scale 0.4 plays at 0.2.
    for (const OneShot& s : oneShots_) d.setVolume(s.voice, volume_ * s.scale);
}

void AudioSource::play() {
    AudioDevice& d = device();
    if (voice_.valid()) d.stop(voice_);
    voice_ = {};
    // loop_ reaches the device only here, so setLoop on a playing clip counts from the next play.
    if (clip_ && isActiveAndEnabled()) voice_ = d.play(*clip_, loop_, volume_);
}

void AudioSource::playOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    AudioDevice& d = device();
    // Ended one-shots are dropped first, or the list would grow with each sound played.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !d.isPlaying(s.voice); });
    const VoiceId voice = d.play(*clip, false, volume_ * volumeScale);
    if (voice.valid()) oneShots_.push_back({voice, volumeScale});
}

void AudioSource::stop() {
    if (!voice_.valid() && oneShots_.empty()) return;
    AudioDevice& d = device();
    d.stop(voice_);
    voice_ = {};
    for (const OneShot& s : oneShots_) d.stop(s.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return voice_.valid() && device().isPlaying(voice_);
}

int AudioSource::playingOneShots() const {
    if (oneShots_.empty()) return 0;
    const AudioDevice& d = device();
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [&](const OneShot& s) { return d.isPlaying(s.voice); }));
}

void AudioSource::onApplicationPause(bool paused) {
    if (!voice_.valid() && oneShots_.empty()) return;
    AudioDevice& d = device();
    d.setPaused(voice_, paused);
    for (const OneShot& s : oneShots_) d.setPaused(s.voice, paused);
}

}  // namespace sl
