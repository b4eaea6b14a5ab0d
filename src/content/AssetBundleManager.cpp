/*
 * Answers each package request with its own coroutine, which tries the loaded packages, the
 * built-in folder and then the download cache. Requests meet in the map of loaded packages: they
 * check it again after waiting, put their result there and read the answer back from it, so
 * requests for one name hand out the same package. Failed and refused requests run through the
 * same closing steps as successful ones.
 */
#include "content/AssetBundleManager.h"

#include <any>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/package/EntryPath.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {

AssetBundleManager& AssetBundleManager::Instance() {
    if (AssetBundleManager* manager = instance()) return *manager;
    Node& node = Engine::current().scenes().persistentScene().createNode("AssetBundleManager");
    return node.addComponent<AssetBundleManager>();
}

void AssetBundleManager::awake() {
    claimInstance();
}

void AssetBundleManager::configure(AssetBundleSettings settings) {
    settings_ = std::move(settings);
    cache_.reset();  // running downloads end with an error; the next load uses the new folder
}

DownloadCache& AssetBundleManager::cache() {
    // Made at the first download from the settings of that moment; later changes count only once
    // configure has dropped it.
    if (!cache_) {
        DownloadCacheSettings s;
        s.folder = settings_.cacheFolder;
        s.timeouts = settings_.timeouts;
        cache_ = std::make_unique<DownloadCache>(engine().service<HttpClient>(), std::move(s));
    }
    return *cache_;
}

std::string AssetBundleManager::bundleUrl(std::string_view bundleName) const {
    // Asked anew for each address, so a changed patch version counts from the next one built.
    // Nothing is put between the server address and the platform folder, so the slash there must
    // come with one of them.
    std::string patch = settings_.patchVersion ? settings_.patchVersion() : std::string();
    return settings_.serverUrl + std::string(platformFolder(settings_.platformCode)) + "/" + patch +
           "/" + std::string(bundleName);
}

void AssetBundleManager::LoadAssetBundle(std::string bundleName, BundleCallback doneCallBack) {
    std::uint32_t version = settings_.requirement ? settings_.requirement(bundleName).version : 0;
    LoadAssetBundle(std::move(bundleName), version, std::move(doneCallBack));
}

void AssetBundleManager::LoadAssetBundle(std::string bundleName, std::uint32_t version,
                                         BundleCallback doneCallBack) {
    loadingBundles_.push_back(bundleName);
    startRoutine(DoLoadBundle(std::move(bundleName), version, std::move(doneCallBack)));
}

std::shared_ptr<Package> AssetBundleManager::GetLoadedBundle(std::string_view bundleName) const {
    auto it = loadedBundles_.find(bundleName);
    return it == loadedBundles_.end() ? nullptr : it->second;
}

void AssetBundleManager::store(const std::string& name, std::shared_ptr<Package> package,
                               std::string_view from) {
    // The file must hold the package that was asked for. A built-in one with another name is not
    // stored, so DoLoadBundle goes on to the server.
    if (package->name() != name) {
        logError("AssetBundleManager : {} from {} holds the package \"{}\"; not used", name, from,
                 package->name());
        return;
    }
    loadedBundles_.emplace(name, std::move(package));  // an earlier copy stays
}

void AssetBundleManager::loadBuiltIn(const std::string& name) {
    std::filesystem::path path = settings_.builtInFolder / name;
    logInfo("Load from url:{}", path.string());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;  // not shipped: the server follows
    auto package = Package::open(path);
    if (!package) {
        logError("AssetBundleManager : built-in {} is damaged: {}", name, package.error());
        return;
    }
    store(name, std::move(*package), "the app");
}

Routine AssetBundleManager::DoLoadBundle(std::string name, std::uint32_t version,
                                         BundleCallback callback) {
    // Checked before the name becomes part of a path or an address. A refused name skips the
    // loading but still reaches the closing steps, which raise the error event.
    if (!isPlainPackageName(name)) {
        logError("AssetBundleManager : refused the package name \"{}\"", name);
    } else {
        // The version plays no part here: a loaded or built-in package answers a request for any
        // version.
        if (!loadedBundles_.contains(name)) {
            co_await NextFrame{};  // a load is never answered inside the call that asks for it
            if (!loadedBundles_.contains(name)) loadBuiltIn(name);
        }
        if (!loadedBundles_.contains(name) && settings_.serverUrl.empty()) {
            logError("AssetBundleManager : {} is not built in and no content server is set", name);
        } else if (!loadedBundles_.contains(name)) {
            const std::string url = bundleUrl(name);
            logInfo("Load from url:{}", url);
            // If version 5 is configured and the caller asks for 4, the digest of 5 would not fit
            // the file, so it is not passed on.
            BundleRequirement wanted =
                settings_.requirement ? settings_.requirement(name) : BundleRequirement{};
            // The configured digest belongs to the configured version only.
            std::string digest = wanted.version == version ? wanted.sha256 : std::string();
            std::shared_ptr<DownloadOperation> op = cache().load(url, version, digest);
            while (!op->isDone()) {
                // Listeners get the address of this routine's own string and must copy the name to
                // keep it.
                EventCenter::instance().RaiseEvent(EventNames::AssetBundleDownloading, &name,
                                                   std::any(op->progress()));
                co_await NextFrame{};
            }
            if (op->result())
                store(name, *op->result(), url);
            else
                logError("AssetBundleManager : {} not loaded: {}", name, op->result().error());
        }
    }
    std::shared_ptr<Package> package = GetLoadedBundle(name);
    if (package)
        EventCenter::instance().RaiseEvent(EventNames::AssetBundleDownloaded, package.get(),
                                           std::any(name));
    else
        EventCenter::instance().RaiseEvent(EventNames::AssetBundleDownloadError, this,
                                           std::any(name));
    // Removed after the end event but before the callback, so a callback that asks for the same
    // name again keeps its new entry.
    std::erase(loadingBundles_, name);
    if (callback && package) callback(package);
}

}  // namespace sl
