#pragma once
// A copy of the screen's pixels, 8-bit RGBA rows from the top-left, for screenshots and tests.
#include <cstdint>
#include <vector>

namespace sl {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend constexpr bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    Rgba8 at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace sl
