/*
 * Runs the server program as a child process over a temporary data folder and talks to it from
 * outside: through files, HTTP and its SQLite database. The constructor fills the folder before
 * start(), which spawns the program and learns the port from its log. Configuration changes are
 * written to the same folder and then waited for, so the next request sees them. pid_ is above
 * zero only while a child is held, and port_ survives stop(), which lets a restart reuse the
 * address.
 */
#include "support/GameServerProcess.h"

#include "platform/package/PackageWriter.h"

#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace sl::test {
namespace {

const std::string kProgram = std::string(STORYLOOM_BUILD_DIR) + "/backend/storyloom-server";

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void problem(const std::string& text) {
    std::fprintf(stderr, "GameServerProcess: %s\n", text.c_str());
}

// Row 5 offers text choices 1 (free) and 2 (`gems` diamonds).
std::string pricedChapter(int chapter, int gems) {
    // In nlohmann's brace syntax a list made up only of string-and-value pairs becomes an object,
    // and other lists become arrays, so the depth of the braces matters here. Both choices lead to
    // row 9, and the rows run 1, 5, 9.
    nlohmann::json choice = {{"type_id", 1},
                             {"text_choice",
                              {{{"choice_id", 1}, {"choice_next_desc_id", 9}, {"gem", 0}},
                               {{"choice_id", 2}, {"choice_next_desc_id", 9}, {"gem", gems}}}}};
    nlohmann::json script = {{"book_id", 1},
                             {"chapter_id", chapter},
                             {"actionList",
                              {{{"des_id", 1}, {"next_des_id", 5}},
                               {{"des_id", 5}, {"next_des_id", 9}, {"action", {{"dialog", {choice}}}}},
                               {{"des_id", 9}, {"action", {{"dialog", {{{"type_id", 8}}}}}}}}}};
    return script.dump();
}

void writePricedBook(const std::filesystem::path& file) {
    PackageWriter writer("book_1.en", 1);
    // Chapter 1 asks 4 diamonds and chapter 2 asks 50. Against the 10 a new player starts with,
    // the first can be paid and the second cannot.
    for (auto [chapter, gems] : {std::pair{1, kPaidChoiceGems}, std::pair{2, kDearChoiceGems}}) {
        std::string text = pricedChapter(chapter, gems);
        std::string name = "Chapter " + std::to_string(chapter);
        if (Status added = writer.add(AssetKind::text, name, "text/" + name + ".json",
                                      std::vector<std::uint8_t>(text.begin(), text.end()));
            !added)
            problem("cannot add " + name + ": " + added.error());
    }
    std::filesystem::create_directories(file.parent_path());
    if (Status written = writer.write(file); !written) problem(written.error());
}

}  // namespace

// data_ is initialized from folder_, so folder_ must stay declared before it in the class.
GameServerProcess::GameServerProcess(Content content) : data_(folder_.path()), content_(content) {
    const std::filesystem::path sample = std::filesystem::path(STORYLOOM_SOURCE_DIR) / "backend/sample-data";
    std::filesystem::copy_file(sample / "book_list.json", data_ / "book_list.json");
    std::filesystem::copy_file(sample / "game_config.json", data_ / "game_config.json");
    writeSettings(false);
    if (content_ == Content::pricedBook) writePricedBook(data_ / "content/common/1.0.0/book_1.en");
    start();
}

GameServerProcess::~GameServerProcess() {
    // The child is ended in the destructor's body, before folder_ and the other members are
    // destroyed.
    stop();
}

std::string GameServerProcess::address() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void GameServerProcess::writeSettings(bool maintenance) {
    // Starts from the sample file each time, so nothing from an earlier settings.json is carried
    // over and the test secrets must be set again.
    nlohmann::json settings = nlohmann::json::parse(readFile(
        std::filesystem::path(STORYLOOM_SOURCE_DIR) / "backend/sample-data/settings.json"));
    settings["maintenance"] = maintenance;
    settings["receipt_secret"] = kTestReceiptSecret;
    settings["social_login_secret"] = kTestSocialSecret;
    // Written aside and renamed, so the server never reads half a file.
    std::ofstream(data_ / "settings.json.new") << settings.dump(2);
    std::filesystem::rename(data_ / "settings.json.new", data_ / "settings.json");
}

void GameServerProcess::addPackage(const std::string& name, const std::filesystem::path& file) {
    std::filesystem::copy_file(file, data_ / "content/common/1.0.0" / name,
                               std::filesystem::copy_options::overwrite_existing);
}

void GameServerProcess::setMaintenance(bool on) {
    writeSettings(on);
    // The server notices a change by the file's time, looking at most once a second.
    auto t = std::filesystem::last_write_time(data_ / "settings.json");
    // Two seconds ahead makes the new time differ from the last one even if both writes fall
    // within the same clock tick. The 1100 ms sleep then outlasts the one-second interval between
    // looks.
    std::filesystem::last_write_time(data_ / "settings.json", t + std::chrono::seconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
}

void GameServerProcess::setConfigValue(const std::string& key, const nlohmann::json& value) {
    const std::filesystem::path file = data_ / "game_config.json";
    // Reads the current file rather than the sample, so changes to several keys add up.
    nlohmann::json config = nlohmann::json::parse(readFile(file));
    config[key] = value;
    std::ofstream(data_ / "game_config.json.new") << config.dump(2);
    std::filesystem::rename(data_ / "game_config.json.new", file);
    // As with settings.json: a change is noticed by the file's time, at most once a second.
    auto t = std::filesystem::last_write_time(file);
    std::filesystem::last_write_time(file, t + std::chrono::seconds(2));
    // A stopped server has nothing to notice, so values set before start() cost no wait.
    if (running()) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
}

void GameServerProcess::start() {
    if (pid_ > 0) return;
    const std::filesystem::path log = data_ / "server.log";
    // port_ is 0 on the first start, which leaves the choice to the system; later starts pass the
    // port found then.
    std::vector<std::string> args = {kProgram, "--data", data_.string(), "--port",
                                     std::to_string(port_), "--access-log", ""};
    if (content_ == Content::demoBooks)
        args.insert(args.end(), {"--packages", std::string(STORYLOOM_BUILD_DIR) + "/packages"});
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and must
    // live until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // O_TRUNC matters on a restart: an old "listening" line left in the log would end the wait
    // below before the new process is up.
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error joins the same log, so the message printed after a failed start includes it.
    // This must follow the open of descriptor 1.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    int rc = posix_spawn(&pid_, kProgram.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        problem("cannot run " + kProgram);
        // After a failed spawn the content of pid_ is unspecified, so it is put back to the value
        // that means no process.
        pid_ = -1;
        return;
    }
    static const std::regex listening(R"(listening on http://[0-9.]+:([0-9]+))");
    for (int i = 0; i < 400; ++i) {
        std::smatch m;
        std::string text = readFile(log);
        if (std::regex_search(text, m, listening)) {
            port_ = std::stoi(m[1]);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    problem("the server did not start:\n" + readFile(log));
}

void GameServerProcess::stop() {
    // This guard also protects the test machine: kill() with -1 would signal every process the
    // user may signal.
    if (pid_ <= 0) return;
    // Killed outright: a graceful stop waits for the game's idle keep-alive connections, and
    // the database is committed before every answer anyway.
    ::kill(pid_, SIGKILL);
    // Waiting reaps the child and returns only once it has ended, so a following start() does not
    // compete with it for the port or the database.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

nlohmann::json GameServerProcess::post(
    const std::string& endpoint, const std::vector<std::pair<std::string, std::string>>& fields) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Params params;
    for (const auto& [k, v] : fields) params.emplace(k, v);
    auto reply = client.Post("/Quoria/" + endpoint + ".php", params);
    if (!reply) return nullptr;
    // The HTTP status is not looked at: an error answer with a JSON body is parsed like any other.
    // Exceptions are off, so a body that does not parse gives nlohmann's discarded value instead
    // of throwing.
    return nlohmann::json::parse(reply->body, nullptr, false);
}

nlohmann::json GameServerProcess::account(const std::string& token, const std::string& userId) {
    return post("get_account_api", {{"user_id", userId},
                                    {"device_id", ""},
                                    {"facebook_id", ""},
                                    {"twitter_id", ""},
                                    {"token", token},
                                    {"app_version", "0.1.0"},
                                    {"platform_type", "a"},
                                    {"language_code", "en"}});
}

// Reads the database file directly instead of asking the server, so it also works while the server
// is stopped. Rows come in entry_id order.
std::vector<LedgerRow> GameServerProcess::ledger(const std::string& userId) const {
    std::vector<LedgerRow> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((data_ / "storyloom.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        problem("cannot open the server's database");
        // SQLite usually hands back a handle even when opening fails, and it has to be closed too;
        // closing null does nothing.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT currency, action, detail, amount, balance_after FROM ledger "
                       "WHERE user_id = ? ORDER BY entry_id",
                       -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, userId.c_str(), -1, SQLITE_TRANSIENT);
    // Copies the text at once, because SQLite's pointer is valid only until the next step. SQL
    // NULL becomes an empty string.
    auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(statement, i);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows.push_back({text(0), text(1), text(2), sqlite3_column_int64(statement, 3),
                        sqlite3_column_int64(statement, 4)});
    // The statement goes first, since sqlite3_close() refuses to close a connection that still has
    // one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

}  // namespace sl::test
