#include "backend/content/DataFolder.h"

namespace sl::backend {

DataFolder::DataFolder(std::filesystem::path root, std::chrono::milliseconds recheck,
                       std::filesystem::path builtPackages)
    : root_(std::move(root)),
      settings_(root_ / "settings.json", parseServerSettings, recheck),
      config_(root_ / "game_config.json", parseGameConfig, recheck),
      catalog_(root_ / "book_list.json", BookCatalog::parse, recheck),
      content_(root_ / "content", std::move(builtPackages)) {}

Status DataFolder::check() {
    for (auto [path, problem] : {std::pair{settings_.path(), settings_.problem()},
                                 std::pair{config_.path(), config_.problem()},
                                 std::pair{catalog_.path(), catalog_.problem()}})
        if (!problem.empty()) return Error{path.string() + ": " + problem};
    auto folder = settings()->defaultPlatformFolder;
    if (!folder.empty() && !ContentLibrary::isPlainName(folder))
        return Error{"default_platform_folder must be a plain folder name"};
    return success();
}

std::pair<std::string, std::string> DataFolder::pricingLocation() {
    return {settings()->defaultPlatformFolder, config()->patchVersion};
}

}  // namespace sl::backend
