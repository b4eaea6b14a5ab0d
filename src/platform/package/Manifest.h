#pragma once
// manifest.json at the root of a package zip: the package's name and version and, for every
// asset, its kind, its name (what code asks for), its path inside the zip and its SHA-256.
//
//   {"name":"book_1.en","version":1,"assets":[
//     {"kind":"text","name":"Chapter 1","path":"text/Chapter 1.json","sha256":"<hex>"}]}
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/package/AssetKind.h"

namespace sl {

struct ManifestAsset {
    AssetKind kind = AssetKind::text;
    std::string name;
    std::string path;
    std::string sha256;
};

struct Manifest {
    std::string name;
    std::uint32_t version = 0;
    std::vector<ManifestAsset> assets;
};

// Reads and checks a manifest: a plain package name, known kinds, non-empty names unique per
// kind, safe and unique paths, 64-digit digests. Every problem is listed in the error.
Result<Manifest> parseManifest(std::string_view text);
std::vector<std::string> manifestProblems(const Manifest& manifest);
std::string manifestText(const Manifest& manifest);

}  // namespace sl
