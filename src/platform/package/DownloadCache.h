#pragma once
// The versioned download cache: packages fetched over HTTP and kept on disk by URL and
// version, so that a restart finds them again. A copy with the same URL and version (and,
// when one is asked for, the same SHA-256) is opened without downloading. A download goes
// to a temporary file, is checked (the whole file's digest when one is asked for, then
// every asset against the manifest) and only then renamed into place; a failed or damaged
// download leaves nothing behind and the earlier version untouched, and a good one replaces
// the earlier versions of that URL.
//
// Layout: FOLDER/<first 24 hex digits of the URL's SHA-256>/v<version>-<sha256>.zip, with
// url.txt beside it naming the URL.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/net/HttpClient.h"
#include "platform/package/Package.h"

namespace sl {

struct DownloadCacheSettings {
    std::filesystem::path folder;
    HttpTimeouts timeouts{10, 0, 20};  // downloads may be long, but not silent
    std::uint64_t maxPackageBytes = 2ull << 30;
};

// One request; poll it each frame. Done at once when the cache had the package.
class DownloadOperation {
  public:
    bool isDone() const { return done_; }
    // 0 to 1; 1 once done.
    float progress() const;
    bool fromCache() const { return fromCache_; }
    // Valid once done: the package, or why there is none.
    const Result<std::shared_ptr<Package>>& result() const { return result_; }

  private:
    friend class DownloadCache;
    HttpClient* http_ = nullptr;
    HttpHandle transfer_;
    std::filesystem::path temp_;
    bool done_ = false;
    bool fromCache_ = false;
    Result<std::shared_ptr<Package>> result_ = Error{"not done"};
};

class DownloadCache {
  public:
    DownloadCache(HttpClient& http, DownloadCacheSettings settings);
    // Stops the downloads still running; their operations end with an error.
    ~DownloadCache();
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

    // expectedSha256: the whole file's digest, or "" to check the zip and manifest only.
    std::shared_ptr<DownloadOperation> load(const std::string& url, std::uint32_t version,
                                            const std::string& expectedSha256 = {});
    // The cached file for this URL and version, or "" when there is none.
    std::filesystem::path cachedFile(const std::string& url, std::uint32_t version,
                                     const std::string& expectedSha256 = {}) const;
    const DownloadCacheSettings& settings() const { return settings_; }

  private:
    std::filesystem::path folderFor(const std::string& url) const;
    void removeStaleParts(const std::filesystem::path& folder);
    void store(const std::shared_ptr<DownloadOperation>& op, const std::string& url,
               std::uint32_t version, const std::string& expectedSha256,
               const std::filesystem::path& temp, Result<HttpResponse> reply);

    HttpClient& http_;
    DownloadCacheSettings settings_;
    std::vector<std::weak_ptr<DownloadOperation>> running_;
};

}  // namespace sl
