#include "story/audio/BGMusicHandler.h"

#include <algorithm>

#include "platform/audio/AudioTweens.h"
#include "platform/core/Log.h"
#include "story/audio/BuiltInClips.h"
#include "story/audio/SoundSettings.h"

namespace sl {
namespace {

BGMusicHandler::ClipSource& bookClipSource() {
    static BGMusicHandler::ClipSource source;
    return source;
}

}  // namespace

BGMusicHandler& BGMusicHandler::Instance() {
    if (BGMusicHandler* existing = instance()) return *existing;
    Node& node = Engine::current().scenes().activeScene().createNode("BGMusicHandler");
    node.addComponent<BGMusicHandler>();
    // In a live scene the handler wakes (and registers) at once; in a scene still being built
    // it wakes with the scene.
    if (BGMusicHandler* made = instance()) return *made;
    return *node.getComponent<BGMusicHandler>();
}

void BGMusicHandler::setBookClipSource(ClipSource source) {
    bookClipSource() = std::move(source);
}

void BGMusicHandler::awake() {
    if (!claimInstance()) return;
    // The tracks are made on waking rather than at the first frame, so music asked for in the
    // frame the handler is made has a track to play on.
    for (int i = 0; i < NUMBER_OF_TRACK; ++i) {
        AudioSource& track = node().addComponent<AudioSource>();
        track.setLoop(true);
        track.setVolume(0);
        idleTracks_.push_back(&track);
    }
    // With no track playing yet, reading the setting is all updateBGMusicStatus would do.
    soundOn_ = soundSettingOn(GAME_DATA_PLAY_MUSIC_KEY);
}

void BGMusicHandler::changeBGMusic(std::string_view musicID) {
    if (musicID == currentMusicID_) return;
    AudioClipRef clip = loadBuiltInClip("Sounds/Music/" + std::string(musicID));
    if (!clip && bookClipSource()) clip = bookClipSource()(musicID);
    changeBGMusic(clip);
}

void BGMusicHandler::fadeOut(AudioSource& track) {
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(&track);
    AudioSource* t = &track;
    fadeVolume(tweens, track, 0, FadeDuration).onComplete([this, t] {
        t->stop();
        idleTracks_.push_back(t);
    });
}

void BGMusicHandler::changeBGMusic(const AudioClipRef& clip) {
    if (activeTrack_ && activeTrack_->clip() == clip) return;
    double wait = 0;
    if (activeTrack_) {
        fadeOut(*activeTrack_);
        wait = std::max(FadeDuration - CrossDuration, 0.0f);
    }
    activeTrack_ = nullptr;
    currentMusicID_.clear();
    if (!clip) return;
    if (idleTracks_.empty()) {
        logWarning("BGM Changes too fast, trackpool is out of track!");
        return;
    }
    currentMusicID_ = clip->name();
    activeTrack_ = idleTracks_.back();
    idleTracks_.pop_back();
    activeTrack_->setClip(clip);
    activeTrack_->setLoop(true);
    activeTrack_->setVolume(0);
    activeTrack_->play();
    if (soundOn_)
        fadeVolume(engine().service<TweenManager>(), *activeTrack_, 1, FadeDuration).setDelay(wait);
}

void BGMusicHandler::updateBGMusicStatus() {
    soundOn_ = soundSettingOn(GAME_DATA_PLAY_MUSIC_KEY);
    if (!activeTrack_) return;
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(activeTrack_);
    fadeVolume(tweens, *activeTrack_, soundOn_ ? 1.0f : 0.0f, FadeDuration);
}

}  // namespace sl
