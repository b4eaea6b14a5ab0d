#pragma once
// What an opened package promises, whatever zip it came from: a manifest without problems
// that writes back to itself, lookups by name that agree with the manifest's own list, and
// assets that load only when their bytes match their digest.
#include <cstdint>
#include <vector>

namespace sl::fuzz {

// Opens the bytes as a package and checks every promise of one that opens.
void checkPackage(std::vector<std::uint8_t> zipBytes);

}  // namespace sl::fuzz
