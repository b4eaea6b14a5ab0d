/*
 * Checks that a picture's width and height are found from its first bytes, for PNG and three kinds
 * of WebP, and that cut, damaged or foreign data gives no size. A table pairs hand-built files
 * with the expected size, and one loop runs them all.
 */
#include "platform/template/PictureSize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/template/PictureFixtures.h"

namespace sl {
namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// A RIFF/WEBP file whose first chunk is `chunk` with this body (padded to the header's length).
std::vector<std::uint8_t> webp(const char* chunk, std::vector<std::uint8_t> body) {
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
    out.insert(out.end(), chunk, chunk + 4);
    // The chunk length stays zero like the RIFF length above, so the sizes must be found without
    // either.
    out.insert(out.end(), {0, 0, 0, 0});
    // With at least 12 bytes of body, a WebP case is refused for its content and not for being
    // short.
    body.resize(std::max<std::size_t>(body.size(), 12));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct SizeCase {
    std::string name;
    std::vector<std::uint8_t> file;
    int width, height;  // 0: no size
};

TEST(PictureSize, ReadFromTheHeaderAlone) {
    std::vector<std::uint8_t> png = test::solidPng(5, 7, 1, 2, 3);
    std::vector<std::uint8_t> zeroWide = png;
    // A PNG's width is the four bytes from offset 16 and its height the next four, which is why 24
    // bytes are enough below and 20 are not.
    zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = 0;
    // WebP numbers are little-endian: 0x40, 0x01 is 320. The extended kind stores one less than
    // the size, so 0xff, 0x03, 0 is 1023 and means 1024. In the lossless case the top two bits of
    // 0x40 give 1 and 0x0c adds 48, so 49 means a height of 50.
    const SizeCase cases[] = {
        {"png", png, 5, 7},
        {"png header only", {png.begin(), png.begin() + 24}, 5, 7},
        {"png cut inside its header", {png.begin(), png.begin() + 20}, 0, 0},
        {"png of zero width", zeroWide, 0, 0},
        {"lossy webp", webp("VP8 ", bytes({0, 0, 0, 0x9d, 0x01, 0x2a, 0x40, 0x01, 0xf0, 0x00})),
         320, 240},
        {"lossy webp without its start code", webp("VP8 ", bytes({0, 0, 0, 1, 2, 3, 0x40, 1})), 0,
         0},
        // 14 bits of width less one (99), then 14 of height less one (49).
        {"lossless webp", webp("VP8L", bytes({0x2f, 99, 0x40, 0x0c, 0})), 100, 50},
        {"extended webp", webp("VP8X", bytes({0, 0, 0, 0, 0xff, 0x03, 0, 0xff, 0x01, 0})), 1024,
         512},
        {"not a picture", bytes({'h', 'i'}), 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const SizeCase& c : cases) {
        std::optional<PictureSize> size = readPictureSize(c.file);
        if (c.width == 0) {
            EXPECT_FALSE(size) << c.name;
            continue;
        }
        ASSERT_TRUE(size) << c.name;
        EXPECT_EQ(size->width, c.width) << c.name;
        EXPECT_EQ(size->height, c.height) << c.name;
    }
}

}  // namespace
}  // namespace sl
