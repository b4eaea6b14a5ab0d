/*
 * Runs a complete server inside the test process, on its own thread, with its own data folder,
 * database and clock. Requests still go over HTTP, so they pass through the same path as a real
 * client's, while the ledger is read straight from the database. The constructor writes the
 * default files before creating the application, then binds and starts the thread; the destructor
 * stops and joins it. Helpers build the form fields for a player and turn each answer into a reply
 * that tests can inspect even when it is not JSON.
 */
#include "TestServer.h"

#include <cctype>
#include "HttpClient.h"
#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sl::backend::test {
namespace {

// A new player has 10 diamonds and 5 keys. Balances expected by tests start from these numbers, so
// changing one here moves them all.
const char* kGameConfig = R"({
  "patch_version": "1.0.0",
  "chapter_price": 1,
  "chapter_reward_diamons": 3,
  "chapter_reward_diamonds": 3,
  "extra_reward_diamonds": 5,
  "daily_reward_hearts": 2,
  "daily_reward_hearts_max_count": 3,
  "max_free_key_count": 5,
  "each_free_key_time": 100,
  "start_gem_count": 10,
  "start_key_count": 5,
  "iap_products": {
    "5keys.mirel.iap": {"keys": 5},
    "20diamonds.mirel.iap": {"diamonds": 20},
    "combo.test.iap": {"keys": 3, "diamonds": 7}
  }
})";

// Book 1 has released 2 of its 3 chapters, which leaves one that exists but is not out yet. Book 2
// is on the shelf, but writeDefaults makes no package for it.
const char* kBookList = R"({
  "banner_list": [{"banner_id": 1, "book_id": 1, "banner_image": "Banner_1"}],
  "category_list": [
    {"category_id": 1, "category_name": "featured", "book_list": [
      {"book_id": 1, "category_id": 1, "chapter_id": 1, "released_chapter": 2, "total_chapter": 3,
       "book_name": "book_one", "book_image": "Book1_Cover"},
      {"book_id": 2, "category_id": 1, "chapter_id": 1, "released_chapter": 1, "total_chapter": 1,
       "book_name": "book_two", "book_image": "Book2_Cover"}]}
  ]
})";

std::string escapeForUrl(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because bytes above 127 could be negative as plain char, which is invalid for
    // isalnum and would index outside `digits`. A '/' is 0x2F, so its halves 2 and 15 give "%2F".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

}  // namespace

// The bracketed texts equal no real code, so a comparison fails with a readable reason. A result
// code sent as the number 200 gives "(not text)" and does not pass for "200".
std::string Reply::code() const {
    if (!json.is_object() || !json.contains("result_code")) return "(none)";
    return json["result_code"].is_string() ? json["result_code"].get<std::string>() : "(not text)";
}

std::string urlEncode(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Every field adds at least its '=', so the text is empty only before the first one and no
        // stray '&' appears.
        if (!out.empty()) out += '&';
        out += escapeForUrl(name) + "=" + escapeForUrl(value);
    }
    return out;
}

TestServer::TestServer(DatabaseKind kind, const std::function<void(ServerOptions&)>& adjust)
    : db_(kind) {
    // Must come before create(), which starts from the files in the data folder.
    writeDefaults();
    ServerOptions options;
    options.dataDir = data_.path();
    options.database = db_.location();
    options.databaseConnections = 4;
    options.http.port = 0;
    options.http.accessLogPath = (data_.path() / "access.log").string();
    // With no interval between checks, a test can edit a file and expect the next request to see
    // it.
    options.recheckFiles = std::chrono::milliseconds(0);
    // Runs after the defaults are set, so a test can override any of them.
    if (adjust) adjust(options);
    // The application asks this callback for the time, so a test moves the clock by changing now_
    // and does not have to sleep.
    auto app = ServerApp::create(options, [this] { return now_.load(); });
    if (!app) {
        // A constructor cannot return an error, so the failure is recorded and the object stays
        // without an application; the destructor allows for that.
        ADD_FAILURE() << "the server did not start: " << app.error();
        return;
    }
    app_ = std::move(*app);
    // Binding happens here and not on the server thread, so the port is known, and a failure
    // reported, before the constructor returns.
    auto port = app_->bind();
    if (!port) {
        ADD_FAILURE() << port.error();
        return;
    }
    port_ = *port;
    thread_ = std::thread([this] { app_->run(); });
}

TestServer::~TestServer() {
    // run() returns only after stop(), so the order matters: joining first would wait forever. The
    // thread uses app_ and must end before the members are destroyed.
    if (app_) app_->stop();
    if (thread_.joinable()) thread_.join();
}

void TestServer::writeData(const std::string& name, const std::string& text) {
    std::filesystem::path path = data_.path() / name;
    // The name may contain folders, such as "content/common/x"; they are created as needed.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void TestServer::writeDefaults() {
    writeData("game_config.json", kGameConfig);
    writeData("book_list.json", kBookList);
    writeData("settings.json", std::string(R"({"receipt_secret": ")") + kReceiptSecret +
                                   R"(", "social_login_secret": ")" + kSocialSecret + R"("})");
    auto common = data_.path() / "content" / "common" / "1.0.0";
    // The choice in chapter 1 costs 4 diamonds, within the starting 10, and the one in chapter 2
    // costs 50, so a new player can afford the first but not the second.
    writePackage(
        common / "book_1.en", "book_1.en",
        {{"text", "Chapter 1", "text/Chapter 1.json", pricedChapterScript(1, 1, 4, 6), ""},
         {"text", "Chapter 2", "text/Chapter 2.json", pricedChapterScript(1, 2, 50, 1), ""}});
    writePackage(common / "master", "master",
                 {{"text", "language_en", "language_en.json", "{}", ""}}, 3);
    // Has the same name as the common package but other content and a different last argument, 4
    // instead of 3, so a test can tell which of the two a client is offered.
    writePackage(data_.path() / "content" / "IOS" / "1.0.0" / "master", "master",
                 {{"text", "language_en", "language_en.json", R"({"ios":1})", ""}}, 4);
}

// Sends the body as it stands, which lets a test post text that urlEncode would never produce.
Reply TestServer::postBody(const std::string& path, const std::string& body) {
    return exchange("POST", path, body);
}

Reply TestServer::post(std::string_view endpoint, const Fields& fields) {
    return postBody("/Quoria/" + std::string(endpoint) + ".php", urlEncode(fields));
}

Reply TestServer::get(const std::string& path) {
    return exchange("GET", path, "");
}

Reply TestServer::exchange(const std::string& method, const std::string& path,
                           const std::string& body) {
    auto answer = httpExchange(port_, method, path, body);
    Reply reply;
    // Records a failure but lets the test go on with an empty reply.
    if (!answer) {
        ADD_FAILURE() << "no answer from " << path;
        return reply;
    }
    reply.status = answer->status;
    reply.body = answer->body;
    reply.json = nlohmann::json::parse(answer->body, nullptr, false);
    // A body that is not JSON becomes null, so is_object() is false and code() gives "(none)".
    if (reply.json.is_discarded()) reply.json = nullptr;
    return reply;
}

// Two steps, as a client does it: a token first, then an account request with an empty user id,
// whose answer carries the new id. The stored account is the state at creation and is not updated
// later.
Player TestServer::newPlayer() {
    Player p;
    Reply token = post("get_token_api", {{"device_id", ""},
                                         {"app_version", "0.1.0"},
                                         {"platform_type", "a"},
                                         {"language_code", "en"}});
    EXPECT_EQ(token.code(), "200") << token.body;
    p.token = token.json.value("token", "");
    Reply account = post("get_account_api", {{"user_id", ""},
                                             {"device_id", ""},
                                             {"facebook_id", ""},
                                             {"twitter_id", ""},
                                             {"token", p.token},
                                             {"app_version", "0.1.0"},
                                             {"platform_type", "a"},
                                             {"language_code", "en"}});
    EXPECT_EQ(account.status, 200) << account.body;
    p.account = account.json;
    p.userId = account.json.is_object() ? account.json.value("user_id", "") : "";
    return p;
}

Fields TestServer::as(const Player& player, Fields more) {
    Fields f = {{"user_id", player.userId},
                {"token", player.token},
                {"app_version", "0.1.0"},
                {"platform_type", "a"},
                {"language_code", "en"}};
    // Extra fields are appended, not merged: a name already in the list is sent twice instead of
    // replacing the first value.
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

// Asks with the existing user id and returns the current state; the snapshot inside the player
// stays unchanged.
nlohmann::json TestServer::account(const Player& player) {
    Reply r = post("get_account_api", {{"user_id", player.userId},
                                       {"device_id", ""},
                                       {"facebook_id", ""},
                                       {"twitter_id", ""},
                                       {"token", player.token},
                                       {"app_version", "0.1.0"},
                                       {"platform_type", "a"},
                                       {"language_code", "en"}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json;
}

std::vector<LedgerEntry> TestServer::ledger(const std::string& userId) {
    std::vector<LedgerEntry> out;
    // Goes around HTTP to the running application's own database, so it needs a server that
    // started. The rows are moved out through the captured variable because the callback can
    // return only a status; after an error the list stays empty and the test fails.
    Status s = app_->database().read([&](SqlSession& session) -> Status {
        auto rows = LedgerTable::forUser(session, userId);
        if (!rows) return Error{rows.error()};
        out = std::move(*rows);
        return success();
    });
    EXPECT_TRUE(s.ok()) << s.error();
    return out;
}

}  // namespace sl::backend::test
