/*
 * Fades the home node's audio source to follow the stored music setting, or out on request,
 * killing the track's running tweens first so that two fades don't compete over its volume.
 */
#include "story/audio/HomeScreenBGM.h"

#include "platform/audio/AudioTweens.h"
#include "platform/core/Node.h"
#include "story/audio/SoundSettings.h"

namespace sl {

void HomeScreenBGM::awake() {
    registerInstance();
    homeScreenTrack_ = node().getComponent<AudioSource>();
    CheckMusicStatus();
}

void HomeScreenBGM::CheckMusicStatus() {
    bgmOn_ = soundSettingOn(GAME_DATA_PLAY_MUSIC_KEY);
    if (!homeScreenTrack_) return;
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(homeScreenTrack_);
    fadeVolume(tweens, *homeScreenTrack_, bgmOn_ ? onVolume : 0.0f, FadeDuration);
    // Stores an explicit value where there was none; text other than "true" becomes "false".
    writeSoundSetting(GAME_DATA_PLAY_MUSIC_KEY, bgmOn_);
}

// Leaves the setting and bgmOn_ alone, so a later CheckMusicStatus can fade the music back in.
void HomeScreenBGM::MusicOFF() {
    if (!homeScreenTrack_) return;
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(homeScreenTrack_);
    fadeVolume(tweens, *homeScreenTrack_, 0, 0.5);
}

}  // namespace sl
