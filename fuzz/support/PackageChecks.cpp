/*
 * Opens arbitrary bytes as a package and aborts through FUZZ_CHECK as soon as the opened package
 * contradicts itself. The manifest is checked first, since its asset list is then the reference
 * for lookups by name and for loading. Whether every asset loaded is carried to the end, where
 * verifyAll must give the same verdict.
 */
#include "support/PackageChecks.h"

#include <algorithm>
#include <string>

#include "platform/package/Package.h"
#include "platform/package/Sha256.h"
#include "support/FuzzCheck.h"

namespace sl::fuzz {
namespace {

// Answers from the manifest alone, without asking the package, so contains() has something to be
// compared with.
bool listed(const Manifest& manifest, AssetKind kind, std::string_view name) {
    return std::any_of(manifest.assets.begin(), manifest.assets.end(),
                       [&](const ManifestAsset& a) { return a.kind == kind && a.name == name; });
}

void checkManifest(const Manifest& manifest) {
    FUZZ_CHECK(manifestProblems(manifest).empty());
    auto again = parseManifest(manifestText(manifest));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->name == manifest.name && again->version == manifest.version);
    FUZZ_CHECK(again->assets.size() == manifest.assets.size());
    // The sizes matched above, so one index serves both lists; this also holds the assets to their
    // order.
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const ManifestAsset &a = manifest.assets[i], &b = again->assets[i];
        FUZZ_CHECK(a.kind == b.kind && a.name == b.name && a.path == b.path &&
                   a.sha256 == b.sha256);
    }
}

// Loads every asset; answers whether all of them loaded.
bool checkAssets(Package& package) {
    bool all = true;
    for (const ManifestAsset& asset : package.manifest().assets) {
        FUZZ_CHECK(package.contains(asset.kind, asset.name));
        auto bytes = package.loadBytes(asset.kind, asset.name);
        if (bytes) {
            FUZZ_CHECK(bytes->size() <= Package::maxAssetBytes);
            FUZZ_CHECK(sameDigest(sha256Hex(*bytes), asset.sha256));
        } else {
            // An asset that fails to load breaks no promise, as long as the error says something.
            FUZZ_CHECK(!bytes.error().empty());
            all = false;
        }
        if (asset.kind == AssetKind::nodeTemplate) {
            auto doc = package.loadTemplate(asset.name);
            if (doc) FUZZ_CHECK((*doc)->name == asset.name);
            // One way only: bytes may load and still not parse as a template. Text below must load
            // exactly when its bytes do.
            if (doc) FUZZ_CHECK(bytes.ok());
        }
        if (asset.kind == AssetKind::text) FUZZ_CHECK(package.loadText(asset.name).ok() == bytes.ok());
    }
    return all;
}

}  // namespace

void checkPackage(std::vector<std::uint8_t> zipBytes) {
    auto opened = Package::open(std::move(zipBytes), "fuzzed");
    if (!opened) {
        // rfind from position 0 can match only at the start, so this is a prefix test.
        FUZZ_CHECK(opened.error().rfind("fuzzed: ", 0) == 0);
        return;
    }
    Package& package = **opened;
    const Manifest& manifest = package.manifest();
    checkManifest(manifest);
    for (AssetKind kind : allAssetKinds) {
        const std::vector<std::string> names = package.names(kind);
        for (const std::string& name : names) FUZZ_CHECK(listed(manifest, kind, name));
        std::size_t count = 0;
        for (const ManifestAsset& a : manifest.assets) count += a.kind == kind;
        // The loop above finds names too many, the count finds names left out.
        FUZZ_CHECK(names.size() == count);
        // The near miss turns "cover" into "coverx". The expected answer still comes from the
        // list, which may really hold such a name.
        for (const std::string& probe : {std::string(), std::string("manifest.json"),
                                         names.empty() ? std::string("x") : names[0] + "x"})
            FUZZ_CHECK(package.contains(kind, probe) == listed(manifest, kind, probe));
    }
    const bool allLoad = checkAssets(package);
    FUZZ_CHECK(package.verifyAll().ok() == allLoad);
}

}  // namespace sl::fuzz
