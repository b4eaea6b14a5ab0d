#pragma once
// Random identifiers, digests and signatures (OpenSSL).
#include <string>
#include <string_view>

namespace sl::backend {

// `bytes` random bytes from the system's CSPRNG as lower-case hex (twice as many characters).
std::string randomHex(size_t bytes);
std::string sha256Hex(std::string_view data);
std::string hmacSha256Hex(std::string_view key, std::string_view message);
// Compares without leaking where the texts first differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace sl::backend
