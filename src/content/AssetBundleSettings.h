#pragma once
// Where content packages come from. The game fills these in at start-up from its build-time
// defaults (the content server address, the platform) and the server's configuration (the
// patch version and each package's version and digest).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/net/HttpTypes.h"

namespace sl {

// What the configuration asks of one package: its version (0 when not listed) and, when it
// gives one, the SHA-256 of the package file.
struct BundleRequirement {
    std::uint32_t version = 0;
    std::string sha256;
};

struct AssetBundleSettings {
    // Packages shipped with the app, one file per package named exactly as the package.
    std::filesystem::path builtInFolder;
    // The versioned download cache (in the user data folder).
    std::filesystem::path cacheFolder;
    // The content server's base address, ending in "/" (http or https).
    std::string serverUrl;
    // The platform's code; it picks the folder on the content server (see platformFolder).
    int platformCode = 0;
    // gameConfig.GetPatchVersion(); empty when unset.
    std::function<std::string()> patchVersion;
    // gameConfig's version (and digest) of a package; version 0 when unset.
    std::function<BundleRequirement(std::string_view name)> requirement;
    HttpTimeouts timeouts{10, 0, 20};
};

// The content server's folder for a platform code: 1 "OSX", 2 "Windows", 8 "IOS",
// 11 "Android", 17 "WebGL", any other "" (none).
std::string_view platformFolder(int platformCode);

// Settings that work before the game configures anything: the build's packages folder and a
// cache in the system's temporary folder, no content server.
AssetBundleSettings defaultAssetBundleSettings();

}  // namespace sl
