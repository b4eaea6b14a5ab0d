#pragma once
// The server's data folder: the operator's settings, the game configuration, the book list
// (all re-read when they change) and the content packages.
//   settings.json  secrets.json  game_config.json  book_list.json  content/...  storyloom.db
#include "backend/content/BookCatalog.h"
#include "backend/content/ContentLibrary.h"
#include "backend/content/GameConfig.h"
#include "backend/content/ServerSecrets.h"
#include "backend/content/ServerSettings.h"
#include "backend/content/WatchedFile.h"

namespace sl::backend {

class DataFolder {
  public:
    // `builtPackages`: a flat folder of packages served after the data folder's own.
    explicit DataFolder(std::filesystem::path root,
                        std::chrono::milliseconds recheck = std::chrono::seconds(1),
                        std::filesystem::path builtPackages = {});

    // At start-up every file that exists must be readable and the secrets usable; the message
    // names the file. Writes random secrets when the folder has none.
    Status check();

    // The settings with the secrets filled in from secrets.json where settings.json has none.
    std::shared_ptr<const ServerSettings> settings();
    std::shared_ptr<const GameConfig> config() { return config_.get(); }
    std::shared_ptr<const BookCatalog> catalog() { return catalog_.get(); }
    ContentLibrary& content() { return content_; }

    // Platform folder and patch version of the packages the server prices choices from.
    std::pair<std::string, std::string> pricingLocation();

  private:
    Status prepareSecrets();

    std::filesystem::path root_;
    std::chrono::milliseconds recheck_;
    WatchedFile<ServerSettings> settings_;
    std::unique_ptr<WatchedFile<ServerSecrets>> secrets_;
    std::mutex mergeMutex_;
    std::pair<std::shared_ptr<const ServerSettings>, std::shared_ptr<const ServerSecrets>>
        mergedFrom_;
    std::shared_ptr<const ServerSettings> merged_;
    WatchedFile<GameConfig> config_;
    WatchedFile<BookCatalog> catalog_;
    ContentLibrary content_;
};

}  // namespace sl::backend
