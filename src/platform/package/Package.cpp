/*
 * Opens a zip as a Package and serves its assets by kind and name. Both open functions end in
 * openArchive, which checks entry names, reads the manifest and lets indexEntries map every listed
 * asset to its zip entry. The load functions look up that index and go through readEntry, so bytes
 * reach a caller only after the zip's CRC and the manifest's SHA-256 have matched. The archive
 * handle stays open for the Package's lifetime, and for a zip in memory bytes_ must live as long.
 */
#include "platform/package/Package.h"

#include <zip.h>

#include "platform/package/EntryPath.h"
#include "platform/package/Sha256.h"

namespace sl {
namespace {

constexpr std::uint64_t maxManifestBytes = 16u << 20;
constexpr std::string_view manifestEntry = "manifest.json";

std::string zipProblem(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Reads a whole entry; reading one byte past the end makes libzip check the entry's CRC.
// Into bytes, or straight into text (a chapter script is read once, not copied again).
template <class Buffer = std::vector<std::uint8_t>>
Result<Buffer> readWhole(zip_t* archive, zip_uint64_t index, std::uint64_t size) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) return Error{zip_error_strerror(zip_get_error(archive))};
    // Allocated in full at once, so callers bound size first: maxManifestBytes for the manifest,
    // maxAssetBytes in indexEntries.
    Buffer data(size, {});
    std::uint64_t done = 0;
    // zip_fread may return less than asked for; 0 is the end and a negative number an error, and
    // both stop the loop.
    while (done < size) {
        zip_int64_t n = zip_fread(file, data.data() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::uint64_t>(n);
    }
    std::uint8_t extra = 0;
    // tail is 0 for a good entry, 1 when more data follows, and -1 on a read or CRC error or when
    // the entry came up short. An empty entry skips the loop but still gets this check.
    zip_int64_t tail = done == size ? zip_fread(file, &extra, 1) : -1;
    // Must be copied before zip_fclose, which frees the file's error.
    std::string problem = tail < 0 ? zip_error_strerror(zip_file_get_error(file)) : "";
    zip_fclose(file);
    if (done != size) return Error{"the entry is shorter than its directory says"};
    if (tail != 0)
        return Error{problem.empty() ? "the entry is longer than its directory says" : problem};
    return data;
}

}  // namespace

Package::Package(zip* archive, std::filesystem::path file, Manifest manifest)
    : zip_(archive), file_(std::move(file)), manifest_(std::move(manifest)) {}

Package::~Package() {
    // Runs before the members are destroyed, so bytes_ still exists while the archive lets go of
    // it. Discarding closes without writing.
    if (zip_) zip_discard(zip_);
}

Result<std::shared_ptr<Package>> Package::open(const std::filesystem::path& file) {
    const std::string where = file.string();
    int code = 0;
    zip_t* archive = zip_open(where.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) return Error{where + ": not a readable package (" + zipProblem(code) + ")"};
    return openArchive(archive, where, file, {});
}

Result<std::shared_ptr<Package>> Package::open(std::vector<std::uint8_t> bytes,
                                               std::string_view where) {
    const std::string name(where);
    zip_error_t error;
    zip_error_init(&error);
    // An empty vector may have a null data(); libzip takes that as no data, which is right.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // The source borrows the vector's buffer (the 0 above means libzip does not free it), so bytes
    // must travel on with the archive.
    zip_t* archive =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        // The archive owns the source only after a successful open; until then it must be freed
        // here.
        if (source) zip_source_free(source);
        std::string problem = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Error{name + ": not a readable package (" + problem + ")"};
    }
    zip_error_fini(&error);
    return openArchive(archive, name, {}, std::move(bytes));
}

Result<std::shared_ptr<Package>> Package::openArchive(zip* archive, const std::string& where,
                                                      std::filesystem::path file,
                                                      std::vector<std::uint8_t> bytes) {
    // Owns the archive until the package does.
    std::unique_ptr<zip_t, decltype(&zip_discard)> guard(archive, &zip_discard);

    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Raw names are the stored bytes with no character conversion. A directory entry such as
        // "text/" ends in an empty part and is refused too.
        const char* entry = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!entry || !isSafeEntryPath(entry))
            return Error{where + ": refused, the entry \"" + std::string(entry ? entry : "") +
                         "\" would leave the package"};
    }
    // manifestEntry views a literal, so data() is null-terminated as libzip needs.
    zip_int64_t at = zip_name_locate(archive, manifestEntry.data(), 0);
    zip_stat_t st;
    if (at < 0 || zip_stat_index(archive, static_cast<zip_uint64_t>(at), 0, &st) != 0)
        return Error{where + ": no manifest.json"};
    if (st.size > maxManifestBytes) return Error{where + ": manifest.json is too large"};
    auto manifestBytes = readWhole(archive, static_cast<zip_uint64_t>(at), st.size);
    if (!manifestBytes) return Error{where + ": manifest.json: " + manifestBytes.error()};
    auto manifest = parseManifest(std::string_view(
        reinterpret_cast<const char*>(manifestBytes->data()), manifestBytes->size()));
    if (!manifest) return Error{where + ": " + manifest.error()};

    // From release() on, ~Package discards the archive, also when indexEntries fails below.
    std::shared_ptr<Package> package(
        new Package(guard.release(), std::move(file), std::move(*manifest)));
    package->bytes_ = std::move(bytes);  // moving keeps the buffer the archive reads
    if (Status indexed = package->indexEntries(); !indexed)
        return Error{where + ": " + indexed.error()};
    return package;
}

// Needs a manifest that parseManifest accepted: names are unique per kind, so no emplace drops an
// asset. Sizes are checked here, once, so that later reads can allocate from the index.
Status Package::indexEntries() {
    for (std::size_t i = 0; i < manifest_.assets.size(); ++i) {
        const ManifestAsset& a = manifest_.assets[i];
        zip_int64_t at = zip_name_locate(zip_, a.path.c_str(), 0);
        zip_stat_t st;
        if (at < 0 || zip_stat_index(zip_, static_cast<zip_uint64_t>(at), 0, &st) != 0)
            return Error{"the manifest names \"" + a.path + "\" but the zip has no such entry"};
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > maxAssetBytes)
            return Error{"the entry \"" + a.path + "\" is too large"};
        entries_[static_cast<std::size_t>(a.kind)].emplace(
            a.name, Entry{i, static_cast<std::uint64_t>(at), st.size});
    }
    return success();
}

// The pointer is into a map filled only while opening, so it stays valid for the package's life.
const Package::Entry* Package::findEntry(AssetKind kind, std::string_view name) const {
    const auto& byName = entries_[static_cast<std::size_t>(kind)];
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &it->second;
}

bool Package::contains(AssetKind kind, std::string_view name) const {
    return findEntry(kind, name) != nullptr;
}

std::vector<std::string> Package::names(AssetKind kind) const {
    std::vector<std::string> list;
    // Taken from the manifest, because the maps in entries_ are sorted by name.
    for (const ManifestAsset& a : manifest_.assets)
        if (a.kind == kind) list.push_back(a.name);
    return list;
}

template <class Buffer>
Result<Buffer> Package::readEntry(const Entry& entry) {
    const ManifestAsset& asset = manifest_.assets[entry.asset];
    std::string what =
        manifest_.name + ": " + std::string(assetKindName(asset.kind)) + " \"" + asset.name + "\"";
    auto data = readWhole<Buffer>(zip_, entry.zipIndex, entry.size);
    if (!data) return Error{what + " cannot be read: " + data.error()};
    // readWhole has checked the CRC; the digest also catches an entry that is intact but not the
    // one the manifest lists.
    if (!sameDigest(sha256Hex(*data), asset.sha256))
        return Error{what + " is damaged: its SHA-256 differs from the manifest"};
    return data;
}

template <class Buffer>
Result<Buffer> Package::load(AssetKind kind, std::string_view name) {
    const Entry* entry = findEntry(kind, name);
    if (!entry)
        return Error{manifest_.name + " has no " + std::string(assetKindName(kind)) + " \"" +
                     std::string(name) + "\""};
    return readEntry<Buffer>(*entry);
}

Result<std::vector<std::uint8_t>> Package::loadBytes(AssetKind kind, std::string_view name) {
    return load<std::vector<std::uint8_t>>(kind, name);
}

Result<std::string> Package::loadText(std::string_view name) {
    return load<std::string>(AssetKind::text, name);
}

Result<std::shared_ptr<const TemplateDocument>> Package::loadTemplate(std::string_view name) {
    // Only parsed documents are kept, so a failed load is tried again on the next call.
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    auto bytes = loadBytes(AssetKind::nodeTemplate, name);
    if (!bytes) return Error{bytes.error()};
    auto doc = parseTemplate(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), name);
    if (!doc) return Error{manifest_.name + ": " + doc.error()};
    auto shared = std::make_shared<const TemplateDocument>(std::move(*doc));
    templates_.emplace(std::string(name), shared);
    return shared;
}

Status Package::verifyAll() {
    std::string problems;
    for (const auto& byName : entries_)
        for (const auto& [name, entry] : byName)
            if (auto data = readEntry(entry); !data)
                problems += (problems.empty() ? "" : "; ") + data.error();
    if (!problems.empty()) return Error{problems};
    return success();
}

}  // namespace sl
