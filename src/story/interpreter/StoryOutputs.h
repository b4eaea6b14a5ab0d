#pragma once
// What the interpreter drives besides its presenters and the renderer's pieces. The music and
// sound players and the auto play component implement these; the scene wires them in.
#include <string_view>

namespace sl {

class IStoryAudio {
  public:
    virtual ~IStoryAudio() = default;
    // A one-shot story sound by name.
    virtual void PlaySoundEffect(std::string_view audioName) = 0;
    // Switch the background music to the named track (repeated or missing tracks are the
    // player's business).
    virtual void changeBGMusic(std::string_view musicID) = 0;
};

// The auto play component as the interpreter sees it: at the end of the default chain the
// interpreter switches it off.
class AutoPlaySwitch {
  public:
    virtual ~AutoPlaySwitch() = default;
    virtual void switchAutoPlayOff() = 0;
};

}  // namespace sl
