#pragma once
// The quick way through the pictures nearly every book ships: 8-bit RGB or RGBA PNG files,
// not interlaced, without a transparent colour. Their data is inflated in one go by
// libdeflate (several times faster than zlib's streaming inflate, which is most of a PNG's
// decoding time) and unfiltered straight into ARGB8888, finding opacity on the way. Any other
// kind of PNG, and any file this reader finds damaged, is left to SDL_image, which gives the
// same pixels and names the fault. So that it never shows a file libpng would refuse, this
// reader is at least as strict as libpng: chunk names of letters only, one header first, image
// data in consecutive chunks no longer than the picture can need, no palette after them.
#include <cstdint>
#include <span>

#include "platform/template/DecodedPicture.h"

namespace sl {

// True when the file was of the plain kind and decoded into `out`. A picture beyond the limits
// is refused from its header, before any allocation.
bool decodePlainPng(std::span<const std::uint8_t> bytes, DecodedPicture& out,
                    const PictureLimits& limits);

}  // namespace sl
