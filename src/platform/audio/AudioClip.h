#pragma once
// A sound decoded into memory (OGG or WAV), made by the AudioDevice. Its length is known with
// or without a sound device, so the silent driver can still tell when it would have ended.
#include <memory>
#include <string>

struct Mix_Chunk;

namespace sl {

class AudioClip {
  public:
    AudioClip(std::string name, double lengthSeconds, Mix_Chunk* chunk);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file's name without folder and extension ("bg_music_1").
    const std::string& name() const { return name_; }
    double length() const { return length_; }

    // For code inside src/platform only; null under the silent driver.
    Mix_Chunk* chunk() const { return chunk_; }
    void release();

  private:
    std::string name_;
    double length_;
    Mix_Chunk* chunk_;
};
using AudioClipRef = std::shared_ptr<AudioClip>;

}  // namespace sl
