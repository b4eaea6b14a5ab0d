/*
 * Recognises pictures and sounds by their leading bytes. probeImage sends a PNG to probePng, which
 * walks its chunks and gives the size in pixels; for WebP only the declared length is checked, and
 * width and height stay 0. probeAudio looks at the header bytes alone.
 */
#include "platform/package/MediaProbe.h"

#include <array>
#include <cstring>

namespace sl {
namespace {

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // Built on the first call and kept: entry n is the CRC-32 state after eight bit steps from n,
    // so the loop below needs one lookup per byte.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    // Widened before shifting: a byte promoted to int could reach the sign bit at 24.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           p[0];
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic, std::size_t at = 0) {
    return bytes.size() >= at + magic.size() &&
           std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

Result<ImageInfo> probePng(std::span<const std::uint8_t> bytes) {
    ImageInfo info{"png", 0, 0};
    std::size_t at = 8;
    bool first = true;
    while (true) {
        // Length, type and checksum take 12 bytes around the data. The checks keep at within the
        // size, so the subtraction can't wrap.
        if (bytes.size() - at < 12) return Error{"the PNG is cut short"};
        std::uint32_t length = bigEndian32(&bytes[at]);
        if (length > bytes.size() - at - 12) return Error{"the PNG is cut short"};
        // The checksum covers type and data but not the length. For a 13-byte IHDR at 8, it sits
        // at 29 and the next chunk starts at 33.
        auto typeAndData = bytes.subspan(at + 4, 4 + std::size_t{length});
        if (crc32(typeAndData) != bigEndian32(&bytes[at + 8 + length]))
            return Error{"the PNG is damaged (a chunk's checksum is wrong)"};
        std::string_view type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (first) {
            if (type != "IHDR" || length < 8) return Error{"the PNG has no header chunk"};
            info.width = bigEndian32(&bytes[at + 8]);
            info.height = bigEndian32(&bytes[at + 12]);
            if (info.width == 0 || info.height == 0) return Error{"the PNG has no pixels"};
            first = false;
        }
        at += 12 + std::size_t{length};
        if (type == "IEND") return info;
    }
}

}  // namespace

Result<ImageInfo> probeImage(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) return probePng(bytes);
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8)) {
        // The RIFF length leaves out the first 8 bytes: a field of 100 needs 108 bytes. In 64 bits
        // the sum can't overflow.
        std::uint64_t declared = std::uint64_t{littleEndian32(&bytes[4])} + 8;
        if (declared > bytes.size()) return Error{"the WebP picture is cut short"};
        return ImageInfo{"webp", 0, 0};
    }
    return Error{"not a PNG or WebP picture"};
}

Result<std::string> probeAudio(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, "OggS")) return std::string("ogg");
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WAVE", 8)) return std::string("wav");
    if (startsWith(bytes, "fLaC")) return std::string("flac");
    // Without a tag, an MP3 starts with a frame whose first 11 bits are set: 0xFF 0xFB passes,
    // since 0xFB & 0xE0 is 0xE0.
    if (startsWith(bytes, "ID3") ||
        (bytes.size() > 1 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0))
        return std::string("mp3");
    return Error{"not an OGG, WAV, FLAC or MP3 sound"};
}

}  // namespace sl
