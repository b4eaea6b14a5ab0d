#include "platform/template/PlainPngDecoder.h"

#include <SDL.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sl {
namespace {

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// libpng's own limits: chunk lengths fit in 31 bits, and a chunk other than image data is at
// most its default 8 MB.
constexpr std::uint32_t maxChunkLength = 0x7FFFFFFF;
constexpr std::uint32_t maxOtherChunkLength = 8000000;
// libpng's default largest side, whatever our own limits allow.
constexpr std::uint32_t maxSide = 1000000;

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool isType(const std::uint8_t* type, const char (&name)[5]) {
    return std::memcmp(type, name, 4) == 0;
}

bool isLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Header {
    std::uint32_t width = 0, height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA)
};

// The longest image data chunk libpng takes for the picture: its filtered rows plus the most
// zlib can add to them.
std::uint64_t imageDataLimit(const Header& h) {
    const std::uint64_t rowFactor = std::uint64_t{h.width} * h.channels + 1;
    std::uint64_t limit = h.height > 0xFFFFFFFFu / rowFactor ? maxChunkLength : h.height * rowFactor;
    limit += 6 + 5 * (limit / std::min<std::uint64_t>(rowFactor, 32566) + 1);
    return std::min<std::uint64_t>(limit, maxChunkLength);
}

// Bit depth 8, colour type 2 or 6, compression 0, filter 0, not interlaced, within the limits.
bool readHeader(const std::uint8_t* body, std::uint32_t length, const PictureLimits& limits,
                Header& out) {
    if (length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 ||
        body[11] != 0 || body[12] != 0)
        return false;
    out = {bigEndian(body), bigEndian(body + 4), body[9] == 6 ? 4 : 3};
    return out.width != 0 && out.height != 0 && out.width <= std::min(limits.maxWidth, maxSide) &&
           out.height <= std::min(limits.maxHeight, maxSide);
}

// Walks the chunks, checking each one's name, length and CRC, and gathers the image data.
// False for anything but a plain picture (see the header) or a damaged file.
bool readChunks(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                Header& header, std::vector<std::uint8_t>& data) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return false;
    data.clear();
    enum class Stage { first, beforeData, inData, afterData } stage = Stage::first;
    bool sawPalette = false;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t length = bigEndian(chunk);
        const std::uint8_t* type = chunk + 4;
        const std::uint8_t* body = chunk + 8;
        if (length > maxChunkLength || length > bytes.size() - at - 12) return false;
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return false;
        if (libdeflate_crc32(0, type, length + 4) != bigEndian(body + length)) return false;
        at += std::size_t{length} + 12;
        const bool isData = isType(type, "IDAT");
        if (stage == Stage::first) {
            if (!isType(type, "IHDR") || !readHeader(body, length, limits, header)) return false;
            stage = Stage::beforeData;
        } else if (isData) {
            if (stage == Stage::afterData || length > imageDataLimit(header)) return false;
            data.insert(data.end(), body, body + length);
            stage = Stage::inData;
        } else if (length > maxOtherChunkLength) {
            return false;
        } else if (isType(type, "IEND")) {
            return length == 0 && stage != Stage::beforeData;
        } else if (isType(type, "PLTE")) {
            // A suggested palette, once, before the image data; libpng refuses an empty one.
            if (sawPalette || stage != Stage::beforeData || length == 0) return false;
            sawPalette = true;
        } else if (isType(type, "tRNS")) {
            return false;  // a transparent colour, which SDL_image turns into alpha its own way
        } else if ((type[0] & 0x20) == 0) {
            return false;  // another critical chunk (a second header, say)
        }
        if (stage == Stage::inData && !isData) stage = Stage::afterData;
    }
    return false;  // no IEND: cut short
}

#ifdef __SSE2__
// A pixel's channels in 16-bit lanes. Three-byte pixels are put together in registers:
// through memory, storing one pixel would stall loading the next.
template <int bpp>
__m128i pixelLanes(const std::uint8_t* p) {
    std::int32_t v = 0;
    if constexpr (bpp == 4) {
        std::memcpy(&v, p, 4);
    } else {
        std::uint16_t low = 0;
        std::memcpy(&low, p, 2);
        v = low | p[2] << 16;
    }
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

template <int bpp>
void storePixel(std::uint8_t* p, std::int32_t v) {
    if constexpr (bpp == 4) {
        std::memcpy(p, &v, 4);
    } else {
        const auto low = static_cast<std::uint16_t>(v);
        std::memcpy(p, &low, 2);
        p[2] = static_cast<std::uint8_t>(v >> 16);
    }
}

__m128i choose(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

__m128i absLanes(__m128i x) {
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

// The Paeth filter a pixel at a time, its channels side by side: each pixel waits on the one
// before it, so this is the slowest part of unfiltering.
template <int bpp>
void unpaethLanes(std::uint8_t* row, const std::uint8_t* prev, std::size_t size) {
    __m128i left = _mm_setzero_si128(), up = _mm_setzero_si128();
    for (std::size_t i = 0; i + bpp <= size; i += bpp) {
        const __m128i upLeft = up;
        up = pixelLanes<bpp>(prev + i);
        const __m128i pa0 = _mm_sub_epi16(up, upLeft), pb0 = _mm_sub_epi16(left, upLeft);
        const __m128i pa = absLanes(pa0), pb = absLanes(pb0);
        const __m128i pc = absLanes(_mm_add_epi16(pa0, pb0));
        const __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i predicted = choose(_mm_cmpeq_epi16(least, pa), left,
                                         choose(_mm_cmpeq_epi16(least, pb), up, upLeft));
        left =
            _mm_and_si128(_mm_add_epi16(pixelLanes<bpp>(row + i), predicted), _mm_set1_epi16(0xFF));
        storePixel<bpp>(row + i, _mm_cvtsi128_si32(_mm_packus_epi16(left, left)));
    }
}

void unpaeth(std::uint8_t* row, const std::uint8_t* prev, std::size_t size, int bpp) {
    if (bpp == 4)
        unpaethLanes<4>(row, prev, size);
    else
        unpaethLanes<3>(row, prev, size);
}
#else
int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

void unpaeth(std::uint8_t* row, const std::uint8_t* prev, std::size_t size, int bpp) {
    for (int i = 0; i < bpp; ++i) row[i] += prev[i];
    for (std::size_t i = bpp; i < size; ++i)
        row[i] += static_cast<std::uint8_t>(paeth(row[i - bpp], prev[i], prev[i - bpp]));
}
#endif

// Undoes one row's filter in place; prev is the row above, already undone (zeros for the
// first row).
bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t size,
              int bpp) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = bpp; i < size; ++i) row[i] += row[i - bpp];
            return true;
        case 2:
            for (std::size_t i = 0; i < size; ++i) row[i] += prev[i];
            return true;
        case 3:
            for (int i = 0; i < bpp; ++i) row[i] += prev[i] >> 1;
            for (std::size_t i = bpp; i < size; ++i) row[i] += (row[i - bpp] + prev[i]) >> 1;
            return true;
        case 4:
            unpaeth(row, prev, size, bpp);
            return true;
        default:
            return false;
    }
}

// One row into ARGB8888 words; answers whether every pixel of it is opaque.
bool toArgb(const std::uint8_t* row, std::uint32_t* out, std::uint32_t width, int channels) {
    if (channels == 3) {
        for (std::uint32_t x = 0; x < width; ++x, row += 3)
            out[x] =
                0xFF000000u | std::uint32_t{row[0]} << 16 | std::uint32_t{row[1]} << 8 | row[2];
        return true;
    }
    std::uint32_t alphas = 0xFF;
    for (std::uint32_t x = 0; x < width; ++x, row += 4) {
        out[x] = std::uint32_t{row[3]} << 24 | std::uint32_t{row[0]} << 16 |
                 std::uint32_t{row[1]} << 8 | row[2];
        alphas &= row[3];
    }
    return alphas == 0xFF;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Per thread: the inflater and the rows being undone, reused from picture to picture. Nothing
// as large as a picture stays with a thread between pictures.
struct Scratch {
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater{
        libdeflate_alloc_decompressor()};
    std::vector<std::uint8_t> row, above;
};

// A surface that owns pixels allocated here (SDL frees them with the surface).
SDL_Surface* surfaceOwning(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, static_cast<int>(width), static_cast<int>(height), 32,
        static_cast<int>(width * 4), SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        SDL_free(pixels);
        return nullptr;
    }
    surface->flags &= ~SDL_PREALLOC;
    return surface;
}

}  // namespace

bool decodePlainPng(std::span<const std::uint8_t> bytes, DecodedPicture& out,
                    const PictureLimits& limits) {
    if constexpr (SDL_BYTEORDER != SDL_LIL_ENDIAN) return false;
    thread_local Scratch scratch;
    Header header;
    std::vector<std::uint8_t> compressed;
    if (!scratch.inflater || !readChunks(bytes, limits, header, compressed)) return false;
    const std::size_t stride = std::size_t{header.width} * header.channels;
    const std::size_t filteredSize = (stride + 1) * header.height;
    const std::size_t pixelSize = std::size_t{header.width} * 4 * header.height;
    // The filtered rows are inflated into the end of the picture's own memory and turned into
    // pixels from the top: a row of pixels never reaches a filtered row still to be read, so
    // a picture being decoded takes its own size and no more.
    const std::size_t bufferSize = std::max(filteredSize, pixelSize);
    auto* buffer = static_cast<std::uint8_t*>(SDL_malloc(bufferSize));
    if (!buffer) return false;
    std::uint8_t* filtered = buffer + (bufferSize - filteredSize);
    std::size_t inflated = 0;
    if (libdeflate_zlib_decompress(scratch.inflater.get(), compressed.data(), compressed.size(),
                                   filtered, filteredSize, &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != filteredSize) {
        SDL_free(buffer);
        return false;
    }
    scratch.row.resize(stride);
    scratch.above.assign(stride, 0);
    bool opaque = true;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        const std::uint8_t* line = filtered + y * (stride + 1);
        std::memcpy(scratch.row.data(), line + 1, stride);
        if (!unfilter(line[0], scratch.row.data(), scratch.above.data(), stride,
                      header.channels)) {
            SDL_free(buffer);
            return false;
        }
        auto* pixels = reinterpret_cast<std::uint32_t*>(buffer + std::size_t{y} * header.width * 4);
        opaque &= toArgb(scratch.row.data(), pixels, header.width, header.channels);
        std::swap(scratch.row, scratch.above);
    }
    SDL_Surface* surface = surfaceOwning(buffer, header.width, header.height);
    if (!surface) return false;
    out = {surface, opaque, {}};
    return true;
}

}  // namespace sl
