// Pictures as a package delivers them. The plain PNG reader may refuse anything, but what it
// takes, SDL_image (libpng) must take too, with the same pixels; what decodePicture gives is
// always ARGB8888 within the picture limits, or an error saying why not.
#include <SDL.h>
#include <SDL_image.h>

#include <libdeflate.h>

#include <cstring>
#include <vector>

#include "platform/template/DecodedPicture.h"
#include "platform/template/PlainPngDecoder.h"
#include "support/FuzzCheck.h"

namespace {

// Small limits keep runs fast; the checks hold for any.
constexpr sl::PictureLimits limits{512, 512};

SDL_Surface* referenceOf(const std::uint8_t* data, std::size_t size) {
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* decoded = IMG_LoadPNG_RW(source);
    SDL_RWclose(source);
    if (!decoded) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Mutations nearly always break a chunk's CRC, which stops every reader at once; for half of
// the inputs (an even last byte) the CRCs are made right, so the fuzzer gets past them.
std::vector<std::uint8_t> withCrcsMended(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (size == 0 || data[size - 1] % 2 != 0) return bytes;
    for (std::size_t at = 8; at + 12 <= size;) {
        const std::uint32_t length = bigEndian(&bytes[at]);
        if (length > size - at - 12) break;
        const std::uint32_t crc = libdeflate_crc32(0, &bytes[at + 4], length + 4);
        for (int i = 0; i < 4; ++i)
            bytes[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += std::size_t{length} + 12;
    }
    return bytes;
}

const std::uint32_t* row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s->pitch);
}

void checkSamePixels(const sl::DecodedPicture& plain, const std::uint8_t* data, std::size_t size) {
    SDL_Surface* expected = referenceOf(data, size);
    FUZZ_CHECK(expected != nullptr);  // libpng refuses what the plain reader took
    const SDL_Surface* got = plain.surface;
    FUZZ_CHECK(got->format->format == SDL_PIXELFORMAT_ARGB8888);
    FUZZ_CHECK(got->w == expected->w && got->h == expected->h);
    bool opaque = true;
    for (int y = 0; y < got->h; ++y) {
        FUZZ_CHECK(std::memcmp(row(got, y), row(expected, y), sizeof(std::uint32_t) * got->w) == 0);
        for (int x = 0; x < got->w; ++x) opaque = opaque && row(got, y)[x] >> 24 == 0xFF;
    }
    FUZZ_CHECK(plain.opaque.has_value() && *plain.opaque == opaque);
    SDL_FreeSurface(expected);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sl::setPictureLimits(limits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t inputSize) {
    const std::vector<std::uint8_t> mended = withCrcsMended(input, inputSize);
    const std::uint8_t* data = mended.data();
    const std::size_t size = mended.size();
    const std::span<const std::uint8_t> bytes(data, size);
    sl::DecodedPicture plain;
    if (sl::decodePlainPng(bytes, plain, limits)) {
        FUZZ_CHECK(plain.surface != nullptr);
        checkSamePixels(plain, data, size);
        SDL_FreeSurface(plain.surface);
    }
    sl::DecodedPicture picture = sl::decodePicture(bytes);
    if (picture.surface) {
        FUZZ_CHECK(picture.error.empty());
        FUZZ_CHECK(picture.surface->format->format == SDL_PIXELFORMAT_ARGB8888);
        FUZZ_CHECK(picture.surface->w > 0 && picture.surface->h > 0);
        FUZZ_CHECK(static_cast<std::uint32_t>(picture.surface->w) <= limits.maxWidth &&
                   static_cast<std::uint32_t>(picture.surface->h) <= limits.maxHeight);
        SDL_FreeSurface(picture.surface);
    } else {
        FUZZ_CHECK(!picture.error.empty());
    }
    return 0;
}
