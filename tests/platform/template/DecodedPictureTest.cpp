// Decoded pictures must hold exactly the pixels SDL_image gives for the same file, whichever
// way they were decoded.
#include "platform/template/DecodedPicture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include "platform/template/PlainPngDecoder.h"
#include "support/FuzzRegressions.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace sl {
namespace {

// A recipe for one test PNG. The defaults give an 8-bit RGBA picture of 61x23, and a case names
// only what differs. Both sides are odd, so code that works on blocks of pixels also meets a
// remainder.
struct PngKind {
    const char* name;
    int colorType = 6;  // 0 grey, 2 RGB, 6 RGBA
    int bitDepth = 8;
    int width = 61, height = 23;
    bool allOpaque = false;          // RGBA with every alpha 255
    bool transparentColour = false;  // a tRNS chunk naming the first pixel's colour
    bool extraChunks = false;        // a suggested palette and a text chunk
    std::size_t idatSize = 1 << 20;  // image data split into chunks of this size
    int badFilterRow = -1;           // a row with filter type 7, which does not exist
    bool direct = true;              // decoded straight into ARGB, not by SDL_image
};

void PrintTo(const PngKind& kind, std::ostream* out) {
    *out << kind.name;
}

// Any type other than 2 and 6 counts as one channel; the cases here only use grey for that.
int channelsOf(int colorType) {
    return colorType == 6 ? 4 : colorType == 2 ? 3 : 1;
}

// PNG stores its numbers with the highest byte first: a width of 61 becomes 0, 0, 0, 61.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Writes length, type, body and checksum. The length counts the body alone, while the checksum
// covers type and body but not the length, so start is taken after the length has been written.
void putChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& body) {
    putBigEndian(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, libdeflate_crc32(0, out.data() + start, body.size() + 4));
}

// PNG's Paeth rule: picks whichever of left (a), above (b) and upper left (c) is nearest to a + b
// - c. With a = 10, b = 20 and c = 10 the estimate is 20, so b wins. Ties go to a, then b; another
// order would give different bytes.
int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Unfiltered samples: a busy pattern, flat patches and noise; alpha varied unless opaque.
std::vector<std::uint8_t> samples(const PngKind& kind) {
    // The picture is cut into patches 6 wide and 3 high, and (x / 6 + y / 3) % 3 picks the
    // content. In the top row, x from 0 to 5 is flat, 6 to 11 is noise and 12 to 17 is the busy
    // pattern, and then it starts over.
    const int channels = channelsOf(kind.colorType), bytes = kind.bitDepth / 8;
    std::vector<std::uint8_t> raw;
    std::uint32_t seed = 12345;
    // A simple generator that wraps at 32 bits and starts from a fixed seed, so a failing picture
    // is the same in each run. Only the top byte is used, as the low bits of such a generator
    // repeat quickly.
    auto noise = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = 0; y < kind.height; ++y)
        for (int x = 0; x < kind.width; ++x)
            for (int c = 0; c < channels; ++c) {
                int v = (x * 37 + y * 91 + c * 53 + x * y * 7) & 0xFF;
                if ((x / 6 + y / 3) % 3 == 0) v = 40 * c + x % 2;  // flat patches: Paeth ties
                if ((x / 6 + y / 3) % 3 == 1) v = static_cast<int>(noise() >> 24);
                if (c == 3 && kind.allOpaque) v = 0xFF;
                // Pixel (0, 0) and others along the diagonals become fully transparent but keep
                // their colour, so a decoder that drops or blends the colour under alpha 0 is
                // caught.
                if (c == 3 && !kind.allOpaque && (x + y) % 5 == 0) v = 0;
                // For 16-bit samples the second byte differs from the first: v = 0 gives 0x00 and
                // 0x5A. A reader that takes the wrong half is noticed.
                for (int b = 0; b < bytes; ++b)
                    raw.push_back(static_cast<std::uint8_t>(v ^ (b * 0x5A)));
            }
    return raw;
}

// A PNG whose rows take the five filters in turn, so that every one is undone.
std::vector<std::uint8_t> encode(const PngKind& kind) {
    const std::vector<std::uint8_t> raw = samples(kind);
    // Bytes per pixel, which is how far the filters look back: 3 for 8-bit RGB, 8 for 16-bit RGBA.
    const int bpp = channelsOf(kind.colorType) * kind.bitDepth / 8;
    const std::size_t stride = static_cast<std::size_t>(kind.width) * bpp;
    std::vector<std::uint8_t> filtered;
    const std::vector<std::uint8_t> zeros(stride, 0);
    for (int y = 0; y < kind.height; ++y) {
        const std::uint8_t* row = raw.data() + y * stride;
        // The format treats the row above the first as zeros.
        const std::uint8_t* up = y ? row - stride : zeros.data();
        // Rows 0 to 4 use filters 0 to 4, and row 5 starts over. A bad row is marked 7 but its
        // bytes are left unfiltered, so the filter number is the only thing wrong with it.
        const int filter = y == kind.badFilterRow ? 7 : y % 5;
        filtered.push_back(static_cast<std::uint8_t>(filter));
        for (std::size_t i = 0; i < stride; ++i) {
            // Left of the first pixel there is nothing, and the format counts that as 0.
            const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            const int c = i >= static_cast<std::size_t>(bpp) ? up[i - bpp] : 0;
            const int predicted = filter == 1   ? a
                                  : filter == 2 ? up[i]
                                  : filter == 3 ? (a + up[i]) / 2
                                  : filter == 4 ? paeth(a, up[i], c)
                                                : 0;
            // The difference wraps to one byte: 5 - 10 is stored as 251, and a decoder gets 251 +
            // 10 = 261, which is 5 again in a byte.
            filtered.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
    }
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    // Sized for the worst case, so the compression cannot run out of room, and then cut to the
    // length really written.
    std::vector<std::uint8_t> packed(libdeflate_zlib_compress_bound(compressor, filtered.size()));
    packed.resize(libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(),
                                           packed.data(), packed.size()));
    libdeflate_free_compressor(compressor);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(kind.width));
    putBigEndian(header, static_cast<std::uint32_t>(kind.height));
    // The three zeros are the compression method, the filter method and "not interlaced".
    header.insert(header.end(), {static_cast<std::uint8_t>(kind.bitDepth),
                                 static_cast<std::uint8_t>(kind.colorType), 0, 0, 0});
    putChunk(png, "IHDR", header);
    if (kind.extraChunks) {
        putChunk(png, "PLTE", {10, 20, 30, 40, 50, 60});
        putChunk(png, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
    }
    // Names the first pixel's colour as the transparent one. Each value takes two bytes, with the
    // 8-bit sample in the lower one, and the chunk has to stand before the image data.
    if (kind.transparentColour)  // 16-bit samples per channel, as the format wants
        putChunk(png, "tRNS", {0, raw[0], 0, raw[1], 0, raw[2]});
    // Cuts the compressed data wherever idatSize falls, without regard to rows, so a reader has to
    // join the pieces before it unpacks them. The last piece is shorter.
    for (std::size_t at = 0; at < packed.size(); at += kind.idatSize)
        putChunk(png, "IDAT",
                 {packed.begin() + static_cast<std::ptrdiff_t>(at),
                  packed.begin() +
                      static_cast<std::ptrdiff_t>(std::min(packed.size(), at + kind.idatSize))});
    putChunk(png, "IEND", {});
    return png;
}

// What the renderer used to make of the file: SDL_image's surface converted to ARGB8888.
SDL_Surface* reference(const std::vector<std::uint8_t>& bytes) {
    // The stream reads the caller's bytes in place, so they must live until the load is done. The
    // final 1 lets SDL_image close the stream, on failure too.
    SDL_Surface* decoded =
        IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!decoded) return nullptr;
    // Brings any decoded format to the one layout that is compared. The result belongs to the
    // caller, who must free it; null means that the file was refused.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

// direct: decoded without SDL_image, which is when opacity is found on the way.
void expectSamePixels(const std::vector<std::uint8_t>& bytes, bool direct) {
    SDL_Surface* expected = reference(bytes);
    ASSERT_NE(expected, nullptr) << IMG_GetError();
    DecodedPicture got = decodePicture(bytes);
    ASSERT_NE(got.surface, nullptr) << got.error;
    ASSERT_EQ(got.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(got.surface->w, expected->w);
    ASSERT_EQ(got.surface->h, expected->h);
    bool opaque = true;
    for (int y = 0; y < expected->h; ++y) {
        // Rows are found by pitch, not by width, because a surface may pad its rows, and the two
        // surfaces may pad them differently.
        const auto* want = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch);
        const auto* have = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(got.surface->pixels) + y * got.surface->pitch);
        for (int x = 0; x < expected->w; ++x) {
            // Compares alpha and colour together, so the colour of a fully transparent pixel has
            // to match as well.
            ASSERT_EQ(have[x], want[x]) << "pixel " << x << "," << y;
            opaque = opaque && (want[x] >> 24) == 0xFF;
        }
    }
    // opaque holds a value only after a direct decode, so this also shows which way the file went,
    // not just that the pixels came out right.
    EXPECT_EQ(got.opaque.has_value(), direct);
    if (got.opaque) {
        EXPECT_EQ(*got.opaque, opaque);
    }
    SDL_FreeSurface(got.surface);
    SDL_FreeSurface(expected);
}

class DecodedPictureTest : public testing::TestWithParam<PngKind> {};

TEST_P(DecodedPictureTest, HoldsTheSamePixelsAsSdlImage) {
    expectSamePixels(encode(GetParam()), GetParam().direct);
}

// A colour made transparent, 16-bit samples and grey are left to SDL_image, hence direct = false.
// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodedPictureTest,
    testing::Values(PngKind{.name = "rgb", .colorType = 2}, PngKind{.name = "rgba"},
                    PngKind{.name = "rgba_opaque", .width = 16, .height = 10, .allOpaque = true},
                    PngKind{.name = "one_pixel", .colorType = 2, .width = 1, .height = 1},
                    PngKind{
                        .name = "split_data_and_extra_chunks", .extraChunks = true, .idatSize = 40},
                    PngKind{.name = "rgb_with_transparent_colour",
                            .colorType = 2,
                            .transparentColour = true,
                            .direct = false},
                    PngKind{.name = "rgba_16_bit", .bitDepth = 16, .direct = false},
                    PngKind{.name = "grey", .colorType = 0, .direct = false}),
    [](const testing::TestParamInfo<PngKind>& kind) { return std::string(kind.param.name); });

TEST(DecodedPicture, TheDemoBooksArtDecodesAsSdlImageDoes) {
    for (const char* file : {"backgrounds/bg_cafe.png", "characters/char_1/char_1_body.png"}) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(STORYLOOM_SOURCE_DIR) + "/books/book_1/images/" + file,
                         std::ios::binary);
        // Real art has to take the direct way too, so a picture that quietly fell back to
        // SDL_image would fail here.
        expectSamePixels({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                         true);
    }
}

TEST(DecodedPicture, DamagedFilesAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good = encode({.name = "rgba"});
    // The checksums are made after the bad filter number is put in, so they all match and only the
    // filter check can refuse this file.
    const std::vector<std::uint8_t> badFilter = encode({.name = "bad", .badFilterRow = 3});
    std::vector<std::uint8_t> flipped = good;
    // The file ends with 12 bytes of IEND, before them the 4 bytes of the data chunk's CRC.
    // Counting back 20 lands on the first of the last four data bytes, which are the zlib stream's
    // own checksum.
    flipped[good.size() - 20] ^= 0x40;  // inside the image data: its CRC no longer matches
    const std::vector<std::uint8_t> cut(good.begin(),
                                        good.begin() + static_cast<long>(good.size() / 2));
    const std::vector<std::uint8_t> noise = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7};
    const std::vector<std::uint8_t>& damaged = flipped;
    for (const std::vector<std::uint8_t>* bytes : {&damaged, &cut, &noise, &badFilter}) {
        DecodedPicture got = decodePicture(*bytes);
        EXPECT_EQ(got.surface, nullptr);
        EXPECT_FALSE(got.error.empty());
        // SDL_FreeSurface accepts null, so this does nothing when the file is refused as expected.
        SDL_FreeSurface(got.surface);
    }
    // No bytes at all must give a reason as well.
    EXPECT_FALSE(decodePicture({}).error.empty());
}

// Files libpng refuses: the plain reader must refuse them too rather than show pixels.
TEST(DecodedPicture, FilesLibpngRefusesAreRefused) {
    for (const char* file : {"image-data-split-by-another-chunk.png", "chunk-name-not-letters.png",
                             "empty-palette.png"}) {
        SCOPED_TRACE(file);
        const std::vector<std::uint8_t> bytes = test::fuzzRegression("png", file);
        ASSERT_FALSE(bytes.empty());
        DecodedPicture plain;
        // Asks the plain reader directly. Through decodePicture alone, a refusal by SDL_image
        // could hide that the plain reader had accepted the file.
        EXPECT_FALSE(decodePlainPng(bytes, plain, {}));
        EXPECT_EQ(plain.surface, nullptr);
        EXPECT_EQ(reference(bytes), nullptr) << "libpng now takes it: the fixture shows nothing";
        DecodedPicture got = decodePicture(bytes);
        EXPECT_EQ(got.surface, nullptr);
        EXPECT_FALSE(got.error.empty());
    }
}

class PictureLimitsTest : public testing::Test {
  protected:
    // The limits are shared by the whole process, so they go back to their defaults after the
    // test, even when it stops at a failed check.
    ~PictureLimitsTest() override { setPictureLimits({}); }
};

TEST_F(PictureLimitsTest, LargerPicturesAreRefusedFromTheirHeader) {
    // 68 bytes that declare 16384x16384: refused before a gigabyte is taken for its pixels.
    const std::vector<std::uint8_t> huge = test::fuzzRegression("png", "declares-16384x16384.png");
    DecodedPicture got = decodePicture(huge);
    EXPECT_EQ(got.surface, nullptr);
    // No limits were set, so this is the default of 2048 on a side, and the message tells both
    // sizes.
    EXPECT_EQ(got.error, "the picture is 16384x16384, larger than the limit of 2048x2048");

    const std::vector<std::uint8_t> picture = encode({.name = "rgba"});  // 61x23
    struct Case {
        PictureLimits limits;
        bool decodes;
    };
    // The limit itself is still allowed: 61x23 passes for a 61x23 picture, while one pixel less in
    // either direction refuses it. Width and height are checked separately.
    for (const Case& c : {Case{{61, 23}, true}, Case{{60, 23}, false}, Case{{61, 22}, false}}) {
        SCOPED_TRACE(std::to_string(c.limits.maxWidth) + "x" + std::to_string(c.limits.maxHeight));
        setPictureLimits(c.limits);
        DecodedPicture decoded = decodePicture(picture);
        EXPECT_EQ(decoded.surface != nullptr, c.decodes) << decoded.error;
        SDL_FreeSurface(decoded.surface);
        DecodedPicture plain;
        // decodePicture uses the shared limits, while the plain reader gets its limits as an
        // argument. Both have to agree at the edge.
        EXPECT_EQ(decodePlainPng(picture, plain, c.limits), c.decodes);
        SDL_FreeSurface(plain.surface);
    }
}

// SDL_image lets libpng read past the end of the bytes, where this file kept it reading forever.
TEST(DecodedPicture, AChunkLongerThanTheFileIsRefusedBeforeLibpngSeesIt) {
    DecodedPicture got = decodePicture(test::fuzzRegression("png", "chunk-longer-than-the-file.png"));
    EXPECT_EQ(got.surface, nullptr);
    // The exact text matters here: it shows that the check of chunk lengths refused the file, and
    // not a later error from the decoder.
    EXPECT_EQ(got.error, "the PNG is cut short (a chunk runs past its end)");
}

// A WebP header over SVG text: SDL_image's guessing read it as an SVG (and leaked). Only the
// WebP decoder may see it, which refuses it.
TEST(DecodedPicture, BytesAreReadOnlyAsTheKindTheirHeaderNames) {
    // The file name plays no part, as only the bytes are passed in. Which decoder is used has to
    // follow from the header alone.
    DecodedPicture got = decodePicture(test::fuzzRegression("png", "webp-header-then-svg-text.webp"));
    EXPECT_EQ(got.surface, nullptr);
    EXPECT_FALSE(got.error.empty());
    SDL_FreeSurface(got.surface);
}

TEST(DecodedPicture, OnlyPngAndWebpAreRead) {
    // A BMP that SDL_image would read: packages never hold one, so it is not a picture here.
    std::vector<std::uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,
                                     0,   1,   0,  0, 0, 1, 0, 0, 0, 1, 0,  24, 0, 0, 0, 0, 0,
                                     4,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0, 0,
                                     0,   0,   0,  0, 0, 0, 0, 0, 0};
    // The message speaks of the header, so the file is turned away before a decoder is chosen.
    EXPECT_EQ(decodePicture(bmp).error, "not a PNG or WebP picture with a size in its header");
}

}  // namespace
}  // namespace sl
