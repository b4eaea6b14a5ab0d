/*
 * Builds the server in dependency order: the data folder is made and checked, the database opened,
 * then the price lookup, the shared context and the HTTP server are created on top of them. A
 * failed folder check or database open returns its error before anything that uses it exists. The
 * context is built from references to objects the app owns, so they must stay at the same address
 * while HTTP runs.
 */
#include "backend/ServerApp.h"

#include "backend/content/ScriptPrices.h"
#include "platform/core/Log.h"

namespace sl::backend {

ChapterPriceReader defaultChapterPriceReader() {
    return readChapterPrices;
}

Result<std::unique_ptr<ServerApp>> ServerApp::create(ServerOptions options, Clock clock,
                                                     ChapterPriceReader priceReader) {
    std::unique_ptr<ServerApp> app(new ServerApp());
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (!std::filesystem::is_directory(options.dataDir))
        return Error{"the data folder " + options.dataDir.string() + " cannot be made"};
    app->data_ =
        std::make_unique<DataFolder>(options.dataDir, options.recheckFiles, options.packagesDir);
    if (auto s = app->data_->check(); !s) return Error{s.error()};

    DatabaseOptions db;
    db.location =
        options.database.empty() ? (options.dataDir / "storyloom.db").string() : options.database;
    db.connections = options.databaseConnections;
    auto opened = openDatabase(db);
    if (!opened) return Error{opened.error()};
    app->db_ = std::move(*opened);
    logInfo("Database: {}", app->db_->describe());
    if (!priceReader)
        logWarning("This build cannot read chapter scripts: paid choices are refused");

    // The lambda keeps a plain pointer to the data folder. data_ is the first member declared, so
    // it is destroyed last, after prices_ and http_.
    DataFolder* data = app->data_.get();
    app->prices_ = std::make_unique<PackageChoicePrices>(
        data->content(), [data] { return data->pricingLocation(); }, std::move(priceReader));
    app->context_ = std::make_unique<ServerContext>(
        ServerContext{*app->db_, *app->data_, *app->prices_, std::move(clock)});
    app->http_ = std::make_unique<HttpServer>(*app->context_, options.http);
    return app;
}

}  // namespace sl::backend
