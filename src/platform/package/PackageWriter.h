#pragma once
// Writes a package zip: the assets, then manifest.json with each one's digest. Pictures and
// sounds are stored (they are compressed already), the rest deflated. Entries carry a fixed
// date, so the same input gives the same bytes. The file appears whole or not at all.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/package/Manifest.h"

namespace sl {

class PackageWriter {
  public:
    PackageWriter(std::string name, std::uint32_t version);

    // The path inside the zip must be safe and unused; names are unique per kind.
    Status add(AssetKind kind, std::string name, std::string path, std::vector<std::uint8_t> bytes);
    const Manifest& manifest() const { return manifest_; }
    // progress, when given, hears 0 to 1 while the zip is written.
    Status write(const std::filesystem::path& file,
                 const std::function<void(double)>& progress = {}) const;

  private:
    Manifest manifest_;
    std::vector<std::vector<std::uint8_t>> contents_;
};

}  // namespace sl
