/*
 * Works out a sound's playing time from the headers in a byte span, and tells whether an Ogg file
 * ends before its stream does. probeAudioLength picks the WAV or the Ogg reader by the opening
 * marks. The WAV reader goes forward through chunks, while both Ogg functions search backwards for
 * the last page.
 */
#include "platform/audio/AudioProbe.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace sl {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint64_t le64(const std::uint8_t* p) {
    return le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}
bool startsWith(std::span<const std::uint8_t> b, std::size_t at, std::string_view s) {
    return b.size() >= at + s.size() && std::memcmp(b.data() + at, s.data(), s.size()) == 0;
}

// The fmt chunk has to come before data, or there is no byte rate to divide by and the result is
// empty. At 176400 bytes a second, 352800 bytes of data give 2 seconds.
std::optional<double> wavLength(std::span<const std::uint8_t> b) {
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le32(&b[at + 4]);
        if (startsWith(b, at, "fmt ") && size >= 16 && at + 8 + 16 <= b.size()) {
            byteRate = le32(&b[at + 8 + 8]);
        } else if (startsWith(b, at, "data")) {
            if (byteRate == 0) return std::nullopt;
            // A streamed file may claim more data than it holds; count what is there.
            const std::size_t present = std::min<std::size_t>(size, b.size() - at - 8);
            return static_cast<double>(present) / byteRate;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<double> oggLength(std::span<const std::uint8_t> b) {
    // The first page carries the identification header right after its segment table.
    if (b.size() < 28) return std::nullopt;
    // Byte 26 counts the segment table's entries, so a single entry puts the packet at 28.
    const std::size_t packet = 27 + b[26];
    double rate = 0;
    std::uint64_t preSkip = 0;
    if (startsWith(b, packet, "\x01vorbis") && b.size() >= packet + 16)
        rate = le32(&b[packet + 12]);
    else if (startsWith(b, packet, "OpusHead") && b.size() >= packet + 12)
        rate = 48000, preSkip = le16(&b[packet + 10]);
    if (rate <= 0) return std::nullopt;
    // The last page's granule position is the number of samples played.
    for (std::size_t at = b.size() - 27 + 1; at-- > 0;) {
        if (!startsWith(b, at, "OggS")) continue;
        const std::uint64_t granule = le64(&b[at + 6]);
        // All bits set means that no packet ends on this page, so an earlier page is tried.
        if (granule == ~std::uint64_t{0}) continue;
        // Opus positions include the samples skipped at the start: (480312 - 312) / 48000 is 10
        // seconds. The comparison keeps the unsigned subtraction from wrapping.
        return granule > preSkip ? static_cast<double>(granule - preSkip) / rate : 0.0;
    }
    return std::nullopt;
}

}  // namespace

bool oggCutShort(std::span<const std::uint8_t> b) {
    if (!startsWith(b, 0, "OggS") || b.size() < 27) return false;
    for (std::size_t at = b.size() - 27 + 1; at-- > 0;) {
        if (!startsWith(b, at, "OggS")) continue;
        const std::size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) return true;
        // The table's entries add up to the body: 255 and 10 make a page of 27 + 2 + 265 = 294
        // bytes. Bytes left over after the page also count as cut short.
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
        const bool lastMarked = (b[at + 5] & 0x04) != 0;
        return at + 27 + segments + body != b.size() || !lastMarked;
    }
    return true;
}

std::optional<double> probeAudioLength(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) return wavLength(bytes);
    if (startsWith(bytes, 0, "OggS")) return oggLength(bytes);
    return std::nullopt;
}

}  // namespace sl
