#pragma once
// One-shot story sounds named by rows ("Sounds/SFX/" + id among the built-in resources) and
// a few indexed interface sounds (index 0 is the purchase chime). Silent while the sound
// setting is off. One per scene.
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Singleton.h"

namespace sl {

class SoundEffectHandler : public SceneSingleton<SoundEffectHandler> {
  public:
    static constexpr std::string_view singletonName = "SoundEffectHandler";

    // A scene setting.
    std::vector<AudioClipRef> soundClips;

    void PlaySoundEffect(std::string_view audioID);
    void PlaySoundEffect(const AudioClipRef& clip);
    void PlaySoundEffectByIndex(int clipsIndex);

    AudioSource* soundAudioSource() const { return soundAudioSource_; }

  protected:
    void awake() override;

  private:
    AudioSource* soundAudioSource_ = nullptr;
};

}  // namespace sl
