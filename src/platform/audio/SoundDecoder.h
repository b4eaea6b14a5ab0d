#pragma once
// A short clip (WAV or Ogg Vorbis) decoded whole into the sound device's sample format, ready
// for ChannelMixer. An Ogg file that breaks off gives what it has. Safe on worker threads.
#include <SDL2/SDL.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Result.h"

namespace sl {

Result<std::vector<std::uint8_t>> decodeSound(std::span<const std::uint8_t> bytes,
                                              const SDL_AudioSpec& device);

}  // namespace sl
