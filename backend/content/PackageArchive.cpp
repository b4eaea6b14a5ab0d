/*
 * Opens a zip package held in memory, reads its manifest into a list of assets and returns an
 * asset's bytes once they match the manifest's digest. open() checks every listed path up front,
 * and read() finds the asset by kind and name and takes its bytes through readEntry(). The
 * manifest itself comes through readEntry() as well, so the same name and size limits apply to it.
 */
#include "backend/content/PackageArchive.h"

#include "backend/game/Crypto.h"

#include <zip.h>
#include <nlohmann/json.hpp>

#include <cctype>

namespace sl::backend {
namespace {

zip_t* asZip(void* p) {
    return static_cast<zip_t*>(p);
}

// 64 MiB, or 67108864 bytes, for one unpacked entry.
constexpr zip_uint64_t kMaxEntrySize = 64u * 1024u * 1024u;

}  // namespace

void PackageArchive::ZipCloser::operator()(void* zip) const {
    // zip_discard closes the archive without writing anything back, which suits one opened
    // read-only.
    zip_discard(asZip(zip));
}

bool PackageArchive::isSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // On Windows a backslash separates folders and a colon can follow a drive letter, so neither
    // may appear in a name.
    if (name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The loop also runs when start equals the size, so the empty part after a trailing slash is
    // seen: "a/b" passes, while "a/" and "a//b" are refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == ".." || part == "." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

Result<PackageArchive> PackageArchive::open(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, and it makes no copy. The caller's bytes must
    // therefore outlive the returned archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Error{"cannot read the package"};
    }
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) {
        // A successful open takes over the source, but after a failure it still belongs to this
        // function and must be freed here.
        zip_source_free(source);
        // The text is copied into a string first, because zip_error_fini releases what the
        // returned pointer refers to.
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Error{"not a zip package: " + message};
    }
    zip_error_fini(&error);
    PackageArchive archive;
    // From here the archive owns the handle, so the early returns below close it.
    archive.zip_.reset(zip);

    auto manifestText = archive.readEntry("manifest.json");
    if (!manifestText) return Error{manifestText.error()};
    nlohmann::json manifest = nlohmann::json::parse(*manifestText, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("assets") ||
        !manifest["assets"].is_array())
        return Error{"manifest.json is not a package manifest"};
    archive.name_ = manifest.value("name", "");
    for (const auto& a : manifest["assets"]) {
        if (!a.is_object()) return Error{"manifest.json lists an asset that is not an object"};
        PackageAsset asset{a.value("kind", ""), a.value("name", ""), a.value("path", ""),
                           a.value("sha256", "")};
        // Lower case makes the comparison in read() independent of how the manifest writes its hex
        // digits. The cast to unsigned char is needed because tolower is undefined for negative
        // values.
        for (char& c : asset.sha256)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // One bad path refuses the whole package, not just the asset that names it.
        if (!isSafeEntryName(asset.path))
            return Error{"manifest.json names an unsafe path: " + asset.path};
        archive.assets_.push_back(std::move(asset));
    }
    return archive;
}

Result<std::string> PackageArchive::readEntry(const std::string& path) const {
    if (!isSafeEntryName(path)) return Error{"unsafe entry name " + path};
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(asZip(zip_.get()), path.c_str(), 0, &stat) != 0)
        return Error{"the package has no " + path};
    // The size means something only when its valid bit is set. It is tested before the buffer is
    // allocated, so a huge stated size costs no memory.
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxEntrySize)
        return Error{path + " is too large"};
    zip_file_t* file = zip_fopen(asZip(zip_.get()), path.c_str(), 0);
    if (!file) return Error{"cannot open " + path + " in the package"};
    std::string out(static_cast<size_t>(stat.size), '\0');
    zip_int64_t got = zip_fread(file, out.data(), stat.size);
    zip_fclose(file);
    // zip_fread returns -1 on failure and may return fewer bytes than asked for, and both are
    // refused so that no partly filled buffer gets out.
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size)
        return Error{"cannot read " + path + " in the package"};
    return out;
}

Result<std::string> PackageArchive::read(std::string_view kind, std::string_view name) const {
    for (const PackageAsset& asset : assets_) {
        // The first asset with this kind and name decides the result. If its bytes or digest are
        // bad, the error is returned and later duplicates are not tried.
        if (asset.kind != kind || asset.name != name) continue;
        auto bytes = readEntry(asset.path);
        if (!bytes) return bytes;
        if (sha256Hex(*bytes) != asset.sha256)
            return Error{asset.path + " does not match its digest in manifest.json"};
        return bytes;
    }
    return Error{"the package has no " + std::string(kind) + " asset named \"" + std::string(name) +
                 "\""};
}

}  // namespace sl::backend
