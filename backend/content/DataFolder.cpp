/*
 * Keeps the operator's files behind watchers and merges the settings with the secrets into one
 * shared object. check() belongs at start-up, before other use: it creates or attaches the secrets
 * file, makes the first merge and reports the first problem found. Later calls to settings() merge
 * again when a watcher hands out a new object, and fall back to the previous merge if a secret has
 * become unusable. The merged state is guarded by its own mutex.
 */
#include "backend/content/DataFolder.h"

namespace sl::backend {

// root_ is declared before the watchers and so is initialised first. The paths below are built
// from the member, not from the moved-from parameter.
DataFolder::DataFolder(std::filesystem::path root, std::chrono::milliseconds recheck,
                       std::filesystem::path builtPackages)
    : root_(std::move(root)),
      recheck_(recheck),
      settings_(root_ / "settings.json", parseServerSettings, recheck),
      config_(root_ / "game_config.json", parseGameConfig, recheck),
      catalog_(root_ / "book_list.json", BookCatalog::parse, recheck),
      content_(root_ / "content", std::move(builtPackages)) {}

Status DataFolder::prepareSecrets() {
    const auto file = root_ / "secrets.json";
    auto given = settings_.get();
    std::error_code ec;
    bool needed = given->receiptSecret.empty() || given->socialLoginSecret.empty();
    // One missing secret is enough to need the file, but an existing file is not overwritten,
    // since the parties that sign with its secrets would no longer match.
    if (needed && !std::filesystem::exists(file, ec)) {
        if (auto written = writeRandomSecrets(file); !written) return written;
        logInfo(
            "New random secrets were written to {} (readable by this user only); the "
            "sandbox store and the social-login provider must sign with them",
            file.string());
    }
    // The file is watched even when settings.json holds both secrets. Without a file secrets_
    // stays null, and settings() merges with default secrets instead.
    if (std::filesystem::exists(file, ec))
        secrets_ = std::make_unique<WatchedFile<ServerSecrets>>(file, parseServerSecrets, recheck_);
    return success();
}

Status DataFolder::check() {
    for (auto [path, problem] : {std::pair{settings_.path(), settings_.problem()},
                                 std::pair{config_.path(), config_.problem()},
                                 std::pair{catalog_.path(), catalog_.problem()}})
        if (!problem.empty()) return Error{path.string() + ": " + problem};
    // This must come before settings(), which can only fill in secrets once secrets_ is set.
    if (auto prepared = prepareSecrets(); !prepared) return prepared;
    auto merged = settings();
    for (auto problem : {secretProblem("receipt_secret", merged->receiptSecret),
                         secretProblem("social_login_secret", merged->socialLoginSecret)})
        if (!problem.empty())
            return Error{
                (root_ / "secrets.json").string() + ": " +
                (secrets_ && !secrets_->problem().empty() ? secrets_->problem() : problem)};
    auto folder = settings()->defaultPlatformFolder;
    if (!folder.empty() && !ContentLibrary::isPlainName(folder))
        return Error{"default_platform_folder must be a plain folder name"};
    return success();
}

std::shared_ptr<const ServerSettings> DataFolder::settings() {
    auto given = settings_.get();
    auto secrets = secrets_ ? secrets_->get() : std::make_shared<const ServerSecrets>();
    std::lock_guard lock(mergeMutex_);
    // Pointers are compared, not contents: the same two source objects give back the earlier
    // merge.
    if (merged_ && mergedFrom_.first == given && mergedFrom_.second == secrets) return merged_;
    // The pair is recorded before the secrets are judged, so a rejected edit is not merged and
    // logged again for the same two objects.
    mergedFrom_ = {given, secrets};
    auto merged = std::make_shared<ServerSettings>(*given);
    // A secret in settings.json wins, and secrets.json only fills an empty one.
    if (merged->receiptSecret.empty()) merged->receiptSecret = secrets->receiptSecret;
    if (merged->socialLoginSecret.empty()) merged->socialLoginSecret = secrets->socialLoginSecret;
    // An edit that leaves a secret without a usable value never takes effect.
    auto problem = secretProblem("receipt_secret", merged->receiptSecret);
    if (problem.empty()) problem = secretProblem("social_login_secret", merged->socialLoginSecret);
    // The first merge has nothing to fall back on, so it is kept even with a problem, and check()
    // reports that problem.
    if (!problem.empty() && merged_) {
        logError("The settings were not changed: {}; keeping the last good settings", problem);
        return merged_;
    }
    merged_ = std::move(merged);
    return merged_;
}

std::pair<std::string, std::string> DataFolder::pricingLocation() {
    return {settings()->defaultPlatformFolder, config()->patchVersion};
}

}  // namespace sl::backend
