#pragma once
// The interpreter's sound outputs on the music and sound players: row sounds go to the
// scene's sound effect player, music to the background music player (which lives for the run).
#include "platform/core/Component.h"
#include "story/interpreter/StoryOutputs.h"

namespace sl {

class StoryAudio : public Component, public IStoryAudio {
  public:
    void PlaySoundEffect(std::string_view audioName) override;
    void changeBGMusic(std::string_view musicID) override;
};

}  // namespace sl
