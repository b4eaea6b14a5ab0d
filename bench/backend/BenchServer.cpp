/*
 * Runs a real ServerApp inside the benchmark process, on a thread of its own, over a temporary
 * data folder. The constructor works in a fixed order: write the folder, prepare the database,
 * create the app, bind, then start the thread. The first step that fails sets error_ and returns,
 * so the destructor has to cope with a server that is only partly built. PostgreSQL runs share one
 * database server per process and are kept apart by a schema for each BenchServer. Players are
 * made and read through HTTP requests to the bound port.
 */
#include "BenchServer.h"

#include "LoadClient.h"
#include "platform/package/PackageWriter.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>

namespace sl::backend::bench {
namespace {

const std::string kFixture =
    std::string(STORYLOOM_SOURCE_DIR) + "/tests/backend/postgres_fixture.sh";

// The suffix is digits only, so the name can go unquoted into SQL and shell commands.
std::string randomName(const char* prefix) {
    static std::mt19937_64 rng{std::random_device{}()};
    return prefix + std::to_string(rng() % 1000000000000ULL);
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// True only for statements that return no rows: a SELECT ends in PGRES_TUPLES_OK and would count
// as failed.
bool runSql(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* res = PQexec(conn, sql.c_str());
        ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        PQclear(res);
    }
    // libpq needs this even after a failed connection, since the PGconn is allocated either way.
    PQfinish(conn);
    return ok;
}

class PostgresServer {
  public:
    PostgresServer() {
        state_ = std::filesystem::temp_directory_path() / randomName("storyloom-bench-pg-");
        std::string command = kFixture + " start " + state_.string() + " >/dev/null";
        // A failed start leaves url_ empty, which BenchServer reports as its error.
        if (std::system(command.c_str()) != 0) return;
        std::ifstream in(state_);
        std::string line;
        while (std::getline(in, line))
            if (line.starts_with("url=")) url_ = line.substr(4);
    }
    ~PostgresServer() {
        std::string command = kFixture + " stop " + state_.string() + " >/dev/null";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "PostgreSQL did not stop\n");
    }
    const std::string& url() const { return url_; }

  private:
    std::filesystem::path state_;
    std::string url_;
};

}  // namespace

const char* storeName(Store store) {
    return store == Store::sqlite ? "SQLite" : "PostgreSQL";
}

std::string benchPostgresUrl() {
    // Started by the first call and stopped at process exit. A failed start is remembered too:
    // later calls return the same empty URL without trying again.
    static PostgresServer server;
    return server.url();
}

// Only values are escaped; names go out as they are. {"a", "x y"} and {"b", ""} give "a=x%20y&b=".
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += name + "=";
        // Unsigned, because isalnum is undefined for negative values and a UTF-8 byte such as 0xC3
        // must print as %C3.
        for (unsigned char c : value) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
                out += static_cast<char>(c);
            else
                out += fmt::format("%{:02X}", c);
        }
    }
    return out;
}

BenchFolder::BenchFolder(int startKeys)
    : path_(std::filesystem::temp_directory_path() / randomName("storyloom-bench-")) {
    writeFile(path_ / "game_config.json",
              R"({"patch_version": "1.0.0", "chapter_price": 1, "max_free_key_count": 5,
                  "each_free_key_time": 1800, "start_key_count": )" +
                  std::to_string(startKeys) + "}");
    writeFile(path_ / "book_list.json",
              R"({"banner_list": [], "category_list": [{"category_id": 1, "book_list": [
                  {"book_id": 1, "category_id": 1, "chapter_id": 1, "released_chapter": 3,
                   "total_chapter": 3}]}]})");
    // A package of about 2 KiB: the baseline measures the HTTP layer, not the disk.
    PackageWriter master("master", 1);
    std::vector<std::uint8_t> filler(2048);
    // The cast keeps the low byte: 7, 138, then 269 - 256 = 13.
    for (size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<std::uint8_t>(i * 131 + 7);
    std::filesystem::create_directories(path_ / "content" / "common" / "1.0.0");
    if (!master.add(AssetKind::image, "filler", "images/filler.png", std::move(filler)).ok() ||
        !master.write(path_ / "content" / "common" / "1.0.0" / "master").ok())
        error_ = "cannot write the baseline package";
}

BenchFolder::~BenchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

BenchServer::BenchServer(Store store, int startKeys) : folder_(startKeys) {
    if (!folder_.ok()) {
        error_ = folder_.error();
        return;
    }
    const std::filesystem::path& dir = folder_.path();
    ServerOptions options;
    options.dataDir = dir;
    // Port 0 lets the system pick a free one; bind() returns the number.
    options.http.port = 0;
    options.http.workers = 96;
    options.http.accessLogPath = (dir / "access.log").string();
    options.databaseConnections = 64;
    if (store == Store::postgresql) {
        std::string url = benchPostgresUrl();
        if (url.empty()) {
            error_ = "PostgreSQL could not be started";
            return;
        }
        // Set before the schema is created, so the destructor attempts the drop even if creation
        // failed.
        schema_ = randomName("bench_");
        if (!runSql(url, "CREATE SCHEMA " + schema_)) {
            error_ = "cannot create a schema";
            return;
        }
        // Appended with "&", so the URL must already have a query part. %3D is an escaped "=":
        // each connection starts with search_path set to this schema, and unqualified table names
        // resolve there.
        options.database = url + "&options=-csearch_path%3D" + schema_;
    }
    auto app = ServerApp::create(options);
    if (!app) {
        error_ = app.error();
        return;
    }
    app_ = std::move(*app);
    auto port = app_->bind();
    if (!port) {
        error_ = port.error();
        return;
    }
    port_ = *port;
    // The thread captures this, so the object must stay at its address while it runs.
    thread_ = std::thread([this] { app_->run(); });
}

BenchServer::~BenchServer() {
    // The order matters: stop the app, wait for run() to return, destroy the app, and only then
    // drop the schema it was using. folder_ is a member, so its files go after this body ends.
    if (app_) app_->stop();
    if (thread_.joinable()) thread_.join();
    app_.reset();
    if (!schema_.empty()) runSql(benchPostgresUrl(), "DROP SCHEMA " + schema_ + " CASCADE");
}

// Two steps: obtain a token, then call the account endpoint with an empty user_id and keep the id
// it answers. Without a reply to the first request both fields stay empty; without one to the
// second only userId does.
BenchPlayer BenchServer::newPlayer() {
    BenchPlayer p;
    auto token = exchangeOnce(port_, formRequest("/Quoria/get_token_api.php", "device_id="));
    if (!token) return p;
    p.token = nlohmann::json::parse(token->body, nullptr, false).value("token", "");
    auto account =
        exchangeOnce(port_, formRequest("/Quoria/get_account_api.php",
                                        formEncode({{"user_id", ""}, {"token", p.token}})));
    if (account)
        p.userId = nlohmann::json::parse(account->body, nullptr, false).value("user_id", "");
    return p;
}

// Returns -1 when there is no reply or it has no key_count; the count is read as a JSON string.
std::int64_t BenchServer::keysOf(const BenchPlayer& player) {
    auto account = exchangeOnce(
        port_, formRequest("/Quoria/get_account_api.php",
                           formEncode({{"user_id", player.userId}, {"token", player.token}})));
    if (!account) return -1;
    auto json = nlohmann::json::parse(account->body, nullptr, false);
    return std::stoll(json.value("key_count", std::string("-1")));
}

}  // namespace sl::backend::bench
