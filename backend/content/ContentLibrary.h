#pragma once
// Content packages in the data folder, as the game downloads them:
//   content/<platform folder>/<patch version>/<package name>
// with content/common/<patch version>/<package name> serving every platform that has no file
// of its own, and last a flat folder of built packages (the build's packages/ folder) serving
// every platform and patch version. Files are read into memory once per change and their
// SHA-256 kept beside them. Each is opened with the game's own package reader first: a file
// the game would refuse (a damaged zip, an unsafe entry path, a bad manifest, or a manifest
// naming another package) is neither listed nor served, and the operator is told once.
#include "platform/core/Result.h"
#include "platform/package/Package.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sl::backend {

struct PackageFile {
    std::filesystem::path path;
    std::string bytes;
    std::string sha256;
    std::uint32_t version = 0;  // the package's own, from its manifest
    std::int64_t modified = 0;  // Unix seconds
    std::filesystem::file_time_type stamp{};
};

// Opens served bytes with the game's own package reader.
Result<std::shared_ptr<Package>> openServed(std::string_view bytes, std::string_view where);

class ContentLibrary {
  public:
    static constexpr const char* kCommonFolder = "common";

    explicit ContentLibrary(std::filesystem::path root, std::filesystem::path builtPackages = {});

    // A folder segment that can name nothing outside its folder: letters, digits, '.', '_'
    // and '-', and neither "." nor "..". Package names follow the package reader's rule.
    static bool isPlainName(std::string_view segment);

    // The package as served to that platform folder (may be ""), or an error that says why not.
    Result<std::shared_ptr<const PackageFile>> package(std::string_view folder,
                                                       std::string_view patch,
                                                       std::string_view name);

    // Names of the packages any folder holds for that patch version, sorted.
    std::vector<std::string> packageNames(std::string_view patch) const;

  private:
    struct Refused {
        std::filesystem::file_time_type stamp{};
        std::uintmax_t size = 0;
        std::string problem;
    };
    Result<std::shared_ptr<const PackageFile>> load(const std::filesystem::path& path);
    Result<std::shared_ptr<const PackageFile>> read(const std::filesystem::path& path,
                                                    std::filesystem::file_time_type stamp);

    std::filesystem::path root_;
    std::filesystem::path builtPackages_;
    std::mutex mutex_;
    std::map<std::filesystem::path, std::shared_ptr<const PackageFile>> cache_;
    std::map<std::filesystem::path, Refused> refused_;  // so a bad file is read once per change
};

}  // namespace sl::backend
