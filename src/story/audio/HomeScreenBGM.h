#pragma once
// The home screen's own music: the audio source on its node (the home scene gives it its
// clip, looping and playing), faded to 0.2 when music is on and to 0 when it is off.
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/core/Singleton.h"

namespace sl {

class HomeScreenBGM : public SceneSingleton<HomeScreenBGM> {
  public:
    static constexpr std::string_view singletonName = "HomeScreenBGM";
    static constexpr float onVolume = 0.2f;

    float FadeDuration = 4;
    float CrossDuration = 1;

    // Reads the music setting, fades the track to match and writes the setting back.
    void CheckMusicStatus();
    // Fades the track out over half a second (a book is being opened).
    void MusicOFF();

    bool bgmOn() const { return bgmOn_; }
    AudioSource* homeScreenTrack() const { return homeScreenTrack_; }

  protected:
    void awake() override;

  private:
    AudioSource* homeScreenTrack_ = nullptr;
    bool bgmOn_ = false;
};

}  // namespace sl
