#pragma once
// The story's background music: one looping track at a time, cross-faded when a row names
// another. Two tracks take turns: the old one fades out over FadeDuration and goes back to
// the idle stack; the new one starts silent and fades in after FadeDuration − CrossDuration.
// It lives for the whole run (Instance() makes its node on first use).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Singleton.h"

namespace sl {

class BGMusicHandler : public PersistentSingleton<BGMusicHandler> {
  public:
    static constexpr int NUMBER_OF_TRACK = 2;

    // The handler, made on a node "BGMusicHandler" when there is none.
    static BGMusicHandler& Instance();
    // Where a music id not among the built-in resources is looked for next (the current
    // book's content package); unset, such an id is silence.
    using ClipSource = std::function<AudioClipRef(std::string_view musicID)>;
    static void setBookClipSource(ClipSource source);

    // Switches to the track "Sounds/Music/" + musicID (built-in), else the book's clip.
    void changeBGMusic(std::string_view musicID);
    // Switches to a clip, or fades to silence when given none.
    void changeBGMusic(const AudioClipRef& clip);
    // Re-reads the music setting and fades the playing track to match.
    void updateBGMusicStatus();

    float FadeDuration = 4;
    float CrossDuration = 1;
    bool soundOn() const { return soundOn_; }
    const std::string& currentMusicID() const { return currentMusicID_; }
    AudioSource* activeTrack() const { return activeTrack_; }
    std::size_t idleTrackCount() const { return idleTracks_.size(); }

  protected:
    void awake() override;

  private:
    void fadeOut(AudioSource& track);

    AudioSource* activeTrack_ = nullptr;
    std::vector<AudioSource*> idleTracks_;
    bool soundOn_ = false;
    std::string currentMusicID_;
};

}  // namespace sl
