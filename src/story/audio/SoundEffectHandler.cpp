/*
 * Plays one-shot sounds on the node's audio source; the id and index forms both find a clip and
 * hand it to the clip form, which alone checks the setting.
 */
#include "story/audio/SoundEffectHandler.h"

#include "platform/core/Node.h"
#include "story/audio/BuiltInClips.h"
#include "story/audio/SoundSettings.h"

namespace sl {

void SoundEffectHandler::awake() {
    registerInstance();
    soundAudioSource_ = node().getComponent<AudioSource>();
    if (!soundAudioSource_) soundAudioSource_ = &node().addComponent<AudioSource>();
    soundAudioSource_->setPlayOnAwake(false);
}

void SoundEffectHandler::PlaySoundEffect(std::string_view audioID) {
    if (AudioClipRef clip = loadBuiltInClip("Sounds/SFX/" + std::string(audioID)))
        PlaySoundEffect(clip);
}

void SoundEffectHandler::PlaySoundEffect(const AudioClipRef& clip) {
    // The setting is read at each play, so a change applies from the next sound without this
    // handler being told.
    if (!clip || !soundAudioSource_ || !soundSettingOn(GAME_DATA_PLAY_SOUND_KEY)) return;
    soundAudioSource_->playOneShot(clip);
}

void SoundEffectHandler::PlaySoundEffectByIndex(int clipsIndex) {
    // An empty clip list refuses every index.
    if (clipsIndex < 0 || clipsIndex >= static_cast<int>(soundClips.size())) return;
    PlaySoundEffect(soundClips[static_cast<std::size_t>(clipsIndex)]);
}

}  // namespace sl
