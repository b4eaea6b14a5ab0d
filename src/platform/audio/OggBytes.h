#pragma once
// Ogg Vorbis read from bytes in memory, for vorbisfile's ov_open_callbacks.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace sl {

// Where a reading is; the bytes must outlive it.
struct OggBytes {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// Read, seek and tell over an OggBytes (the datasource of ov_open_callbacks).
extern const ov_callbacks oggBytesCallbacks;

}  // namespace sl
