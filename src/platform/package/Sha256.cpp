/*
 * Feeds bytes into an incremental SHA-256 context and gives the digest raw or as hex. The
 * one-shot, file and HMAC functions each run a local Sha256 through update and finish, so calls
 * share no state. Finishing leaves the object ready for a new message.
 */
#include "platform/package/Sha256.h"

// OpenSSL's own SHA-256 routines rather than its EVP layer: the same code, without the
// provider machinery that EVP brings along (most of the library, in the browser's download).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <array>
#include <fstream>

namespace sl {
namespace {

// The high half of each byte comes first: 0xAF gives 10, then 15, so "af".
std::string hexOf(std::span<const std::uint8_t> bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

}  // namespace

struct Sha256::State {
    SHA256_CTX ctx;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    SHA256_Init(&state_->ctx);
}

// Defaulted here, where State is complete; in the header unique_ptr could not delete the
// incomplete type.
Sha256::~Sha256() = default;

void Sha256::update(std::span<const std::uint8_t> bytes) {
    SHA256_Update(&state_->ctx, bytes.data(), bytes.size());
}

void Sha256::update(std::string_view bytes) {
    SHA256_Update(&state_->ctx, bytes.data(), bytes.size());
}

Sha256::Digest Sha256::finish() {
    Digest digest{};
    SHA256_Final(digest.data(), &state_->ctx);
    // A finalised context takes no more data, so it is set up again; hmacSha256Hex relies on this
    // to run both passes on one object.
    SHA256_Init(&state_->ctx);
    return digest;
}

std::string Sha256::finishHex() {
    return hexOf(finish());
}

std::string hmacSha256Hex(std::string_view key, std::string_view message) {
    constexpr std::size_t block = 64;
    std::array<std::uint8_t, block> padded{};
    // A key over 64 bytes is replaced by its 32-byte digest. A shorter one is kept and the zeros
    // already in padded fill the rest: 20 bytes of key, then 44 zeros.
    if (key.size() > block) {
        Sha256 h;
        h.update(key);
        Sha256::Digest shortKey = h.finish();
        std::copy(shortKey.begin(), shortKey.end(), padded.begin());
    } else {
        std::copy(key.begin(), key.end(), padded.begin());
    }
    std::array<std::uint8_t, block> inner{}, outer{};
    for (std::size_t i = 0; i < block; ++i) {
        inner[i] = padded[i] ^ 0x36;
        outer[i] = padded[i] ^ 0x5c;
    }
    Sha256 h;
    h.update(inner);
    h.update(message);
    Sha256::Digest innerDigest = h.finish();
    h.update(outer);
    h.update(innerDigest);
    return hexOf(h.finish());
}

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
    Sha256 h;
    h.update(bytes);
    return h.finishHex();
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 h;
    h.update(bytes);
    return h.finishHex();
}

Result<std::string> sha256OfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"cannot read " + file.string()};
    Sha256 h;
    std::array<char, 1 << 16> buffer{};
    // The read that reaches the end comes up short and fails the stream, so its bytes are hashed
    // before the loop tests it again: 100000 bytes go in as 65536, then 34464.
    while (in) {
        in.read(buffer.data(), buffer.size());
        h.update(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())));
    }
    // Reaching the end sets eof and fail but not bad, so only a real read error lands here.
    if (in.bad()) return Error{"cannot read " + file.string()};
    return h.finishHex();
}

bool isSha256Hex(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!ok) return false;
    }
    return true;
}

bool sameDigest(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace sl
