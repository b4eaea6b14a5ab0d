/*
 * Keeps downloaded packages on disk, in one folder per URL, with the version and SHA-256 in the
 * file name. load() answers from a stored copy when one fits and opens; otherwise it sends a
 * request that writes to a temporary file and returns an unfinished operation. When the reply
 * comes, store() checks the file, renames it into place and finishes the operation. The cache
 * holds operations weakly, while the pending callback keeps them alive.
 */
#include "platform/package/DownloadCache.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/package/Sha256.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

std::string versionPrefix(std::uint32_t version) {
    // The closing dash keeps version 1 apart from 12: "v12-..." does not start with "v1-".
    return "v" + std::to_string(version) + "-";
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

std::string randomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    return std::to_string(generator());
}

}  // namespace

float DownloadOperation::progress() const {
    // Finished counts as 1 for a failed download too; the result tells them apart.
    if (done_) return 1;
    return http_ ? http_->progress(transfer_) : 0;
}

DownloadCache::DownloadCache(HttpClient& http, DownloadCacheSettings settings)
    : http_(http), settings_(std::move(settings)) {}

// The pending callbacks hold a pointer to this cache, so they are cancelled before it goes.
// Callers may keep their operations: each ends with an error and no longer refers to the client.
DownloadCache::~DownloadCache() {
    std::error_code ec;
    for (const auto& weak : running_) {
        auto op = weak.lock();
        if (!op || op->done_) continue;
        http_.cancel(op->transfer_);
        op->http_ = nullptr;
        op->result_ = Error{"the download was stopped"};
        op->done_ = true;
        fs::remove(op->temp_, ec);
    }
}

fs::path DownloadCache::folderFor(const std::string& url) const {
    // 24 hex digits of the hash, 96 bits, make a folder name of fixed length without characters
    // from the URL.
    return settings_.folder / sha256Hex(url).substr(0, 24);
}

fs::path DownloadCache::cachedFile(const std::string& url, std::uint32_t version,
                                   const std::string& expectedSha256) const {
    const fs::path folder = folderFor(url);
    const std::string prefix = versionPrefix(version);
    std::error_code ec;
    // If the folder does not exist yet, the error code overload gives an empty range and nothing
    // is found.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with(prefix) || entry.path().extension() != ".zip") continue;
        // "v3-ab12.zip" has the stem "v3-ab12"; cutting the 3 characters of "v3-" leaves the
        // digest "ab12". Without an expected digest, any copy of the version will do.
        std::string digest = entry.path().stem().string().substr(prefix.size());
        if (expectedSha256.empty() || sameDigest(digest, expectedSha256)) return entry.path();
    }
    return {};
}

// Left-over temporary files of downloads cut off by a crash; those still running stay.
void DownloadCache::removeStaleParts(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".part") continue;
        bool running = std::any_of(running_.begin(), running_.end(), [&](const auto& weak) {
            auto op = weak.lock();
            return op && !op->done_ && op->temp_ == entry.path();
        });
        if (!running) fs::remove(entry.path(), ec);
    }
}

// The returned operation is already done when the copy came from the cache or the folder could not
// be made. Otherwise it is finished later by store().
std::shared_ptr<DownloadOperation> DownloadCache::load(const std::string& url,
                                                       std::uint32_t version,
                                                       const std::string& expectedSha256) {
    auto op = std::make_shared<DownloadOperation>();
    if (fs::path cached = cachedFile(url, version, expectedSha256); !cached.empty()) {
        // Opening is the only check here; verifyAll() ran in store() before the file got its .zip
        // name.
        auto package = Package::open(cached);
        if (package) {
            op->done_ = true;
            op->fromCache_ = true;
            op->result_ = std::move(package);
            return op;
        }
        logWarning("Download cache: dropping a damaged copy: {}", package.error());
        std::error_code ec;
        fs::remove(cached, ec);
    }
    const fs::path folder = folderFor(url);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        op->done_ = true;
        op->result_ =
            Error{"cannot make the download folder " + folder.string() + ": " + ec.message()};
        return op;
    }
    removeStaleParts(folder);
    std::ofstream(folder / "url.txt", std::ios::trunc) << url << '\n';
    const fs::path temp = folder / ("download-" + randomSuffix() + ".part");

    HttpRequest request;
    request.url = url;
    request.saveTo = temp;
    request.timeouts = settings_.timeouts;
    request.maxBodyBytes = settings_.maxPackageBytes;
    op->http_ = &http_;
    // Set before the operation joins running_, so a later load() of the same URL sees this file as
    // in use and leaves it alone.
    op->temp_ = temp;
    // Entries that have ended or lost their operation are dropped here, so the list does not grow
    // with each download.
    std::erase_if(running_, [](const auto& weak) {
        auto live = weak.lock();
        return !live || live->done_;
    });
    running_.push_back(op);
    // Capturing op by value keeps the operation alive until the reply, even if the caller drops
    // it.
    op->transfer_ = http_.send(std::move(request), [this, op, url, version, expectedSha256,
                                                    temp](Result<HttpResponse> reply) {
        store(op, url, version, expectedSha256, temp, std::move(reply));
    });
    return op;
}

void DownloadCache::store(const std::shared_ptr<DownloadOperation>& op, const std::string& url,
                          std::uint32_t version, const std::string& expectedSha256,
                          const fs::path& temp, Result<HttpResponse> reply) {
    std::error_code ec;
    // Each failure before the rename goes through here, so the temporary file is removed and the
    // operation still ends.
    auto fail = [&](std::string problem) {
        fs::remove(temp, ec);
        op->result_ = Error{std::move(problem)};
        op->done_ = true;
    };
    if (!reply) return fail(url + ": " + reply.error());
    // An error page was saved to the temporary file like any body, so the status must be checked
    // before the file is looked at as a package.
    if (!reply->ok()) return fail(url + ": the server answered " + std::to_string(reply->status));
    auto digest = sha256OfFile(temp);
    if (!digest) return fail(digest.error());
    if (!expectedSha256.empty() && !sameDigest(*digest, expectedSha256))
        return fail(url + ": the download's SHA-256 " + *digest + " differs from the expected " +
                    expectedSha256);
    {
        // The scope releases the opened package before its file is renamed.
        auto check = Package::open(temp);
        if (!check) return fail(url + ": " + check.error());
        if (Status whole = (*check)->verifyAll(); !whole) return fail(url + ": " + whole.error());
    }
    const fs::path folder = temp.parent_path();
    const fs::path final = folder / (versionPrefix(version) + lower(*digest) + ".zip");
    // Source and target share a folder, so the file is moved, not copied. cachedFile() looks only
    // for .zip names and thus does not see a download before this point.
    fs::rename(temp, final, ec);
    if (ec) return fail("cannot store " + final.string() + ": " + ec.message());
    // The new copy is in place; earlier copies of this URL are no longer needed.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".zip" && entry.path() != final)
            fs::remove(entry.path(), ec);
    // Opened again under its final name, as the first package was opened at the temporary path.
    op->result_ = Package::open(final);
    op->done_ = true;
}

}  // namespace sl
