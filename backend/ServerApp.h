#pragma once
// The whole server put together: data folder, database, services and HTTP. main() and the
// tests build it the same way.
#include "backend/content/ChoicePriceCatalog.h"
#include "backend/content/DataFolder.h"
#include "backend/db/Database.h"
#include "backend/game/TimeText.h"
#include "backend/http/HttpServer.h"

#include <filesystem>
#include <memory>

namespace sl::backend {

struct ServerOptions {
    std::filesystem::path dataDir = "data";
    std::filesystem::path packagesDir;  // built packages served to every platform, or none
    std::string database;               // "" for storyloom.db in the data folder
    int databaseConnections = 16;
    HttpOptions http;
    std::chrono::milliseconds recheckFiles{1000};  // how often edited files are looked at
};

// How chapter scripts are read for choice prices in this build.
ChapterPriceReader defaultChapterPriceReader();

class ServerApp {
  public:
    static Result<std::unique_ptr<ServerApp>> create(
        ServerOptions options, Clock clock = systemClock(),
        ChapterPriceReader priceReader = defaultChapterPriceReader());

    Result<int> bind() { return http_->bind(); }
    void run() { http_->run(); }
    void stop() { http_->stop(); }

    Database& database() { return *db_; }
    DataFolder& data() { return *data_; }

  private:
    ServerApp() = default;

    std::unique_ptr<DataFolder> data_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<PackageChoicePrices> prices_;
    std::unique_ptr<ServerContext> context_;
    std::unique_ptr<HttpServer> http_;
};

}  // namespace sl::backend
