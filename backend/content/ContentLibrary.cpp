/*
 * Finds a package file by platform folder, patch version and name, and hands out its checked bytes
 * as a shared object. package() picks the path, load() decides from the file's time and size
 * whether an earlier outcome still holds, and read() opens and verifies the bytes when it does
 * not. Accepted and refused files are remembered in two maps under one mutex. Callers that hold an
 * older PackageFile keep it alive after the cache has moved on.
 */
#include "backend/content/ContentLibrary.h"

#include "backend/game/Crypto.h"
#include "platform/core/Log.h"
#include "platform/package/EntryPath.h"
#include "platform/package/Package.h"

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

namespace sl::backend {
namespace fs = std::filesystem;

namespace {

// A file stamped 90 seconds before the file clock's present becomes the system clock's present
// minus 90 seconds. The clocks are read separately, so the result can shift slightly between
// calls, and load() therefore compares the raw stamp instead.
std::int64_t unixSeconds(fs::file_time_type t) {
    using namespace std::chrono;
    // The file clock's epoch is not portable; measure from "now" on both clocks.
    auto sys = system_clock::now() +
               duration_cast<system_clock::duration>(t - fs::file_time_type::clock::now());
    return duration_cast<seconds>(sys.time_since_epoch()).count();
}

}  // namespace

Result<std::shared_ptr<Package>> openServed(std::string_view bytes, std::string_view where) {
    return Package::open(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), where);
}

ContentLibrary::ContentLibrary(fs::path root, fs::path builtPackages)
    : root_(std::move(root)), builtPackages_(std::move(builtPackages)) {}

// "1.2.0" and "a..b" pass, while "..", "a/b" and an empty name do not. With no separator allowed,
// a name stays a single path segment.
bool ContentLibrary::isPlainName(std::string_view s) {
    if (s.empty() || s == "." || s == ".." || s.size() > 128) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

Result<std::shared_ptr<const PackageFile>> ContentLibrary::package(std::string_view folder,
                                                                   std::string_view patch,
                                                                   std::string_view name) {
    // An empty folder is allowed and means that no platform folder is searched. The names are
    // checked before the paths are joined, because joining an absolute path with operator/ would
    // discard root_.
    if ((!folder.empty() && !isPlainName(folder)) || !isPlainName(patch) ||
        !isPlainPackageName(name))
        return Error{"not a package path"};
    std::error_code ec;
    if (!folder.empty()) {
        fs::path own = root_ / folder / patch / name;
        // The first file that exists decides the answer. If load() refuses a platform's own file,
        // that error is returned and the common folder is not tried.
        if (fs::is_regular_file(own, ec)) return load(own);
    }
    fs::path common = root_ / kCommonFolder / patch / name;
    if (fs::is_regular_file(common, ec)) return load(common);
    if (!builtPackages_.empty()) {
        fs::path built = builtPackages_ / name;
        if (fs::is_regular_file(built, ec)) return load(built);
    }
    return Error{"no such package"};
}

Result<std::shared_ptr<const PackageFile>> ContentLibrary::load(const fs::path& path) {
    std::error_code ec;
    // Time and size are taken before the bytes are read. If the file is replaced in between, the
    // entry carries the old stamp, and the next call sees the difference and reads again.
    auto modified = fs::last_write_time(path, ec);
    auto size = fs::file_size(path, ec);
    if (ec) return Error{"cannot read " + path.string()};
    {
        std::lock_guard lock(mutex_);
        auto found = cache_.find(path);
        if (found != cache_.end() && found->second->stamp == modified &&
            found->second->bytes.size() == size)
            return found->second;
        auto refused = refused_.find(path);
        if (refused != refused_.end() && refused->second.stamp == modified &&
            refused->second.size == size)
            return Error{refused->second.problem};
    }
    // Reading and hashing happen without the lock, so one large package does not block requests
    // for others. Two threads may read the same file at once, and the last to finish sets the
    // entry.
    auto file = read(path, modified);
    std::lock_guard lock(mutex_);
    if (!file) {
        logError("The package {} is not served: {}", path.string(), file.error());
        refused_[path] = {modified, size, file.error()};
        // Once the file has been refused, the copy cached from its earlier contents is dropped
        // too, so it is no longer handed out.
        cache_.erase(path);
        return file;
    }
    refused_.erase(path);
    cache_[path] = *file;
    return file;
}

Result<std::shared_ptr<const PackageFile>> ContentLibrary::read(const fs::path& path,
                                                                fs::file_time_type stamp) {
    // The bytes checked are the bytes served: read once, so a file replaced meanwhile
    // cannot slip past the reader.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) return Error{"cannot read " + path.string()};
    auto file = std::make_shared<PackageFile>();
    file->bytes = std::move(bytes).str();
    auto package = openServed(file->bytes, path.filename().string());
    if (!package) return Error{package.error()};
    // Packages are looked up by file name, so the manifest must agree: a file book_7.en whose
    // manifest says book_8.en is refused.
    if ((*package)->name() != path.filename().string())
        return Error{"its manifest names the package \"" + (*package)->name() + "\""};
    file->path = path;
    file->sha256 = sha256Hex(file->bytes);
    file->version = (*package)->version();
    file->modified = unixSeconds(stamp);
    file->stamp = stamp;
    return std::shared_ptr<const PackageFile>(std::move(file));
}

std::vector<std::string> ContentLibrary::packageNames(std::string_view patch) const {
    // The set both sorts the names and merges a package found in several folders into one entry.
    std::set<std::string> names;
    std::error_code ec;
    if (!isPlainName(patch)) return {};
    auto addFrom = [&](const fs::path& dir) {
        if (!fs::is_directory(dir, ec)) return;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            std::string name = entry.path().filename().string();
            if (entry.is_regular_file(ec) && isPlainPackageName(name)) names.insert(name);
        }
    };
    // The common folder is a child of root_ like the platform folders, so this loop covers it as
    // well. If root_ cannot be opened, the iterator is at its end and adds nothing.
    for (const auto& folder : fs::directory_iterator(root_, ec)) addFrom(folder.path() / patch);
    if (!builtPackages_.empty()) {
        addFrom(builtPackages_);
        // The build writes a dependency file beside each package; those are no packages.
        std::erase_if(names, [](const std::string& n) { return n.ends_with(".d"); });
    }
    return {names.begin(), names.end()};
}

}  // namespace sl::backend
