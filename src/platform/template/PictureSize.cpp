/*
 * Finds a picture's width and height within its first 30 bytes, without decoding pixels. PNG is
 * tried first, then WebP; each reader checks its format's marks before trusting fixed offsets, and
 * both pass the sides through one shared range check.
 */
#include "platform/template/PictureSize.h"

#include <cstring>

namespace sl {
namespace {

// Larger than any picture a book ships; beyond it the decoder decides.
constexpr int largestSide = 32768;

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Goes from the last byte down so that the first ends up lowest: 0x80 0x07 gives 0x0780, or 1920.
std::uint32_t littleEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The length is tested first, so a file that ends early answers false and is not read past its
// end.
bool is(std::span<const std::uint8_t> bytes, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, text, n) == 0;
}

// The upper bound also keeps the casts to int exact.
std::optional<PictureSize> plausible(std::uint32_t w, std::uint32_t h) {
    if (w == 0 || h == 0 || w > largestSide || h > largestSide) return std::nullopt;
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PictureSize> pngSize(std::span<const std::uint8_t> b) {
    // The sides fill bytes 16 to 23, hence at least 24 bytes.
    if (b.size() < 24 || !is(b, 1, "PNG\r\n\x1a\n") || b[0] != 0x89 || !is(b, 12, "IHDR"))
        return std::nullopt;
    return plausible(bigEndian32(&b[16]), bigEndian32(&b[20]));
}

std::optional<PictureSize> webpSize(std::span<const std::uint8_t> b) {
    // The furthest byte read below is data[9], which is b[29], so 30 bytes cover all three kinds.
    if (!is(b, 0, "RIFF") || !is(b, 8, "WEBP") || b.size() < 30) return std::nullopt;
    const std::uint8_t* data = &b[20];
    if (is(b, 12, "VP8 ")) {  // lossy: a key frame's start code, then 14-bit sides
        if (data[3] != 0x9d || data[4] != 0x01 || data[5] != 0x2a) return std::nullopt;
        return plausible(littleEndian(&data[6], 2) & 0x3fff, littleEndian(&data[8], 2) & 0x3fff);
    }
    if (is(b, 12, "VP8L")) {  // lossless: a signature byte, then 14-bit sides less one
        if (data[0] != 0x2f) return std::nullopt;
        const std::uint32_t bits = littleEndian(&data[1], 4);
        // Width is in the low 14 bits, height in the next 14: a stored 799 means 800, and a stored
        // 0 means 1.
        return plausible((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    }
    if (is(b, 12, "VP8X"))  // extended: 24-bit sides less one after the flags
        return plausible(littleEndian(&data[4], 3) + 1, littleEndian(&data[7], 3) + 1);
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> readPictureSize(std::span<const std::uint8_t> bytes) {
    if (auto size = pngSize(bytes)) return size;
    return webpSize(bytes);
}

}  // namespace sl
