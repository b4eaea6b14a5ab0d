#pragma once
// Loads content packages by name: from the packages built into the app first, then from the
// versioned download cache, then from the content server (base address + platform folder +
// "/" + patch version + "/" + name). Loaded packages stay for the whole run. Progress and
// the end of every request are raised on the event bus:
//   "AssetBundle.Downloading"    sender: a std::string* holding the name; parameter: float 0..1
//   "AssetBundle.Downloaded"     sender: the Package*; parameter: the name (std::string)
//   "AssetBundle.DownloadError"  sender: the manager; parameter: the name (std::string)
// A name that is not a plain file name ("a/b", "..", "/x") is refused with the error event.
// A download whose digest differs from the configured one is not stored or used.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/AssetBundleSettings.h"
#include "platform/core/Singleton.h"
#include "platform/package/DownloadCache.h"
#include "platform/package/Package.h"

namespace sl {

class AssetBundleManager : public PersistentSingleton<AssetBundleManager> {
  public:
    using BundleCallback = std::function<void(const std::shared_ptr<Package>&)>;

    // The manager; made on a persistent node "AssetBundleManager" when there is none.
    static AssetBundleManager& Instance();

    void configure(AssetBundleSettings settings);
    const AssetBundleSettings& settings() const { return settings_; }

    // Both return at once; the callback runs only when the package is loaded.
    void LoadAssetBundle(std::string bundleName, BundleCallback doneCallBack = {});
    void LoadAssetBundle(std::string bundleName, std::uint32_t version,
                         BundleCallback doneCallBack);
    std::shared_ptr<Package> GetLoadedBundle(std::string_view bundleName) const;

    const std::map<std::string, std::shared_ptr<Package>, std::less<>>& LoadedBundles() const {
        return loadedBundles_;
    }
    const std::vector<std::string>& LoadingBundles() const { return loadingBundles_; }
    // Where the server attempt looks for the package.
    std::string bundleUrl(std::string_view bundleName) const;

  protected:
    void awake() override;

  private:
    Routine DoLoadBundle(std::string name, std::uint32_t version, BundleCallback callback);
    void loadBuiltIn(const std::string& name);
    void store(const std::string& name, std::shared_ptr<Package> package, std::string_view from);
    DownloadCache& cache();

    AssetBundleSettings settings_ = defaultAssetBundleSettings();
    std::unique_ptr<DownloadCache> cache_;
    std::map<std::string, std::shared_ptr<Package>, std::less<>> loadedBundles_;
    std::vector<std::string> loadingBundles_;
};

}  // namespace sl
