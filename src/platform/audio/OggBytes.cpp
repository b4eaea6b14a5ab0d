/*
 * Lets vorbisfile read a file held in memory: the callbacks take the datasource as an OggBytes and
 * move its position, which stays between 0 and the size.
 */
#include "platform/audio/OggBytes.h"

#include <algorithm>
#include <cstring>

namespace sl {
namespace {

std::size_t readBytes(void* into, std::size_t size, std::size_t count, void* source) {
    auto* c = static_cast<OggBytes*>(source);
    const std::size_t left = c->bytes.size() - c->at;
    const std::size_t n = std::min(left, size * count);
    std::memcpy(into, c->bytes.data() + c->at, n);
    c->at += n;
    // Whole items, as fread counts them: with 10 bytes left, size 4 and count 3, it copies 10
    // bytes and returns 2.
    return size ? n / size : 0;
}

int seekBytes(void* source, ogg_int64_t offset, int whence) {
    auto* c = static_cast<OggBytes*>(source);
    const auto size = static_cast<ogg_int64_t>(c->bytes.size());
    ogg_int64_t to = whence == SEEK_SET   ? offset
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(c->at) + offset
                                          : size + offset;
    // The end itself is a valid position; vorbisfile seeks there to learn the length.
    if (to < 0 || to > size) return -1;
    c->at = static_cast<std::size_t>(to);
    return 0;
}

long tellBytes(void* source) {
    return static_cast<long>(static_cast<OggBytes*>(source)->at);
}

}  // namespace

// No close callback, because an OggBytes does not own its bytes.
const ov_callbacks oggBytesCallbacks{readBytes, seekBytes, nullptr, tellBytes};

}  // namespace sl
