#pragma once
// Reads assets out of a content package: a zip file whose manifest.json lists every asset's
// kind, name, path inside the zip and SHA-256. Entry paths that could leave the package are
// refused, and an asset whose bytes do not match its digest is not handed out.
#include "platform/core/Result.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sl::backend {

struct PackageAsset {
    std::string kind;  // "text", "image", "audio" or "template"
    std::string name;
    std::string path;
    std::string sha256;
};

class PackageArchive {
  public:
    // Opens the package from its bytes (which must outlive the archive) and reads its manifest.
    static Result<PackageArchive> open(std::string_view bytes);

    // True for a relative path without "..", '\\' or ':' parts.
    static bool isSafeEntryName(std::string_view name);

    const std::string& name() const { return name_; }
    const std::vector<PackageAsset>& assets() const { return assets_; }

    // The bytes of the asset of that kind and name, checked against the manifest's digest.
    Result<std::string> read(std::string_view kind, std::string_view name) const;

  private:
    struct ZipCloser {
        void operator()(void* zip) const;
    };
    PackageArchive() = default;
    Result<std::string> readEntry(const std::string& path) const;

    std::unique_ptr<void, ZipCloser> zip_;
    std::string name_;
    std::vector<PackageAsset> assets_;
};

}  // namespace sl::backend
