#pragma once
// Scaling, mirroring and turning a picture by sampling it once for each target pixel
// (bilinear, with the picture's edges clamped). The software renderer's own scaling and
// turning work through the whole picture whatever part of it shows; this works only on the
// target pixels asked for, so a zoomed or rolled background costs one screen of pixels.
#include <cstddef>
#include <cstdint>

#include "platform/core/Math.h"

namespace sl {

// Pixels as 0xAARRGGBB words (straight alpha), rows `pitch` words apart.
struct PixelRows {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    std::uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
};

// Whole pixels from the top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
    bool empty() const { return w <= 0 || h <= 0; }
};
PixelRect intersect(const PixelRect& a, const PixelRect& b);

// Fills `area` of `target` from the `from` rectangle of `source`. `toSource` takes a point of
// the target (pixel (x, y) has its centre at x + 0.5, y + 0.5) to a point of the source in the
// same measure; a pixel whose centre lands outside `from` is made fully transparent. Mapped
// one to one it copies exactly.
void resample(const PixelRows& source, PixelRect from, const Affine& toSource,
              const PixelRows& target, PixelRect area);

// The map of `toSource` for `from` stretched over the target rectangle `to`, mirrored as asked.
Affine stretchMap(PixelRect from, PixelRect to, bool flipH, bool flipV);

}  // namespace sl
