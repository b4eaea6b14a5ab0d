#pragma once
// SHA-256 digests as lower-case hex, for package manifests and downloads, and HMAC-SHA256
// for the proofs the stand-in services sign.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace sl {

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    using Digest = std::array<std::uint8_t, 32>;

    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view bytes);
    // The digest of everything given so far; the object starts over afterwards.
    Digest finish();
    std::string finishHex();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

std::string sha256Hex(std::span<const std::uint8_t> bytes);
std::string sha256Hex(std::string_view bytes);
Result<std::string> sha256OfFile(const std::filesystem::path& file);
// Hex HMAC-SHA256 of the message.
std::string hmacSha256Hex(std::string_view key, std::string_view message);
// 64 hex digits (either case).
bool isSha256Hex(std::string_view text);
// Compares two hex digests ignoring case.
bool sameDigest(std::string_view a, std::string_view b);

}  // namespace sl
