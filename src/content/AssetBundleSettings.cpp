/*
 * Supplies the content server's folder names and the fallback settings, whose packages folder is
 * fixed when the program is built.
 */
#include "content/AssetBundleSettings.h"

#include <system_error>

#ifndef STORYLOOM_PACKAGES_DIR
#define STORYLOOM_PACKAGES_DIR "packages"
#endif

namespace sl {

std::string_view platformFolder(int platformCode) {
    switch (platformCode) {
        case 1:
            return "OSX";
        case 2:
            return "Windows";
        case 8:
            return "IOS";
        case 11:
            return "Android";
        case 17:
            return "WebGL";
        default:
            return "";
    }
}

AssetBundleSettings defaultAssetBundleSettings() {
    AssetBundleSettings s;
    s.builtInFolder = STORYLOOM_PACKAGES_DIR;
    std::error_code ec;
    // With the error code, a failed lookup gives an empty path instead of throwing, and the cache
    // folder is then relative to the working directory.
    s.cacheFolder = std::filesystem::temp_directory_path(ec) / "storyloom-packages";
    return s;
}

}  // namespace sl
