/*
 * Collects assets in memory and writes them out as one package zip. add fills manifest_.assets and
 * contents_ side by side, so index i means the same asset in both. write checks the manifest,
 * hands the buffers and the manifest text to libzip, and closes the archive, which is when the
 * data is compressed and written. The zip is built under a ".part" name and renamed last, so an
 * earlier file stays until the new one is complete.
 */
#include "platform/package/PackageWriter.h"

#include <zip.h>

#include <system_error>

#include "platform/package/EntryPath.h"
#include "platform/package/Sha256.h"

namespace sl {
namespace {

constexpr time_t fixedDate = 315532800;  // 1980-01-01, the earliest date a zip can hold

Status addEntry(zip_t* archive, const std::string& path, const std::vector<std::uint8_t>& bytes,
                bool deflate) {
    // The source borrows bytes until zip_close, so the buffers must outlive this call; write keeps
    // contents_ and manifestBytes alive for that.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source) return Error{zip_strerror(archive)};
    zip_int64_t index = zip_file_add(archive, path.c_str(), source, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes the source over only when it succeeds.
    if (index < 0) {
        zip_source_free(source);
        return Error{path + ": " + zip_strerror(archive)};
    }
    auto i = static_cast<zip_uint64_t>(index);
    zip_set_file_compression(archive, i, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    // Without a set date libzip would store the current time, and equal input would give different
    // files.
    zip_file_set_mtime(archive, i, fixedDate, 0);
    return success();
}

}  // namespace

PackageWriter::PackageWriter(std::string name, std::uint32_t version) {
    manifest_.name = std::move(name);
    manifest_.version = version;
}

Status PackageWriter::add(AssetKind kind, std::string name, std::string path,
                          std::vector<std::uint8_t> bytes) {
    // The path manifest.json is kept for the entry that write adds last.
    if (path == "manifest.json" || !isSafeEntryPath(path))
        return Error{"the path \"" + path + "\" cannot be used inside a package"};
    for (const ManifestAsset& a : manifest_.assets) {
        if (a.kind == kind && a.name == name)
            return Error{std::string(assetKindName(kind)) + " \"" + name + "\" is added twice"};
        if (a.path == path) return Error{"the path \"" + path + "\" is used twice"};
    }
    // The digest must be taken before bytes is moved into contents_.
    manifest_.assets.push_back({kind, std::move(name), std::move(path), sha256Hex(bytes)});
    contents_.push_back(std::move(bytes));
    return success();
}

Status PackageWriter::write(const std::filesystem::path& file,
                            const std::function<void(double)>& progress) const {
    std::vector<std::string> problems = manifestProblems(manifest_);
    if (!problems.empty()) return Error{problems.front()};
    std::string manifestJson = manifestText(manifest_);
    std::vector<std::uint8_t> manifestBytes(manifestJson.begin(), manifestJson.end());

    // In the same folder as the target, so the rename need not cross file systems.
    std::filesystem::path temp = file;
    temp += ".part";
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    int code = 0;
    zip_t* archive = zip_open(temp.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return Error{"cannot write " + temp.string()};
    Status status = success();
    for (std::size_t i = 0; i < contents_.size() && status; ++i) {
        AssetKind kind = manifest_.assets[i].kind;
        bool deflate = kind == AssetKind::text || kind == AssetKind::nodeTemplate;
        status = addEntry(archive, manifest_.assets[i].path, contents_[i], deflate);
    }
    if (status) status = addEntry(archive, "manifest.json", manifestBytes, true);
    if (!status) {
        zip_discard(archive);
        return status;
    }
    if (progress) {
        auto report = [](zip_t*, double done, void* user) {
            (*static_cast<const std::function<void(double)>*>(user))(done);
        };
        // 0.01 asks for a call about once per percent. progress is passed by address and outlives
        // the zip_close below.
        zip_register_progress_callback_with_state(
            archive, 0.01, report, nullptr, const_cast<std::function<void(double)>*>(&progress));
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open: its message must be copied first, then the
        // archive discarded.
        std::string problem = zip_strerror(archive);
        zip_discard(archive);
        std::filesystem::remove(temp, ec);
        return Error{"cannot write " + file.string() + ": " + problem};
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Error{"cannot write " + file.string() + ": " + ec.message()};
    }
    return success();
}

}  // namespace sl
