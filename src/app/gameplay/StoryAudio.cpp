/*
 * Passes the interpreter's audio calls on: a row sound is dropped when no sound effect player
 * exists, while music goes straight to the shared background player.
 */
#include "app/gameplay/StoryAudio.h"

#include "story/audio/BGMusicHandler.h"
#include "story/audio/SoundEffectHandler.h"

namespace sl {

void StoryAudio::PlaySoundEffect(std::string_view audioName) {
    if (SoundEffectHandler* sounds = SoundEffectHandler::instanceOrNull())
        sounds->PlaySoundEffect(audioName);
}

void StoryAudio::changeBGMusic(std::string_view musicID) {
    BGMusicHandler::Instance().changeBGMusic(musicID);
}

}  // namespace sl
