/*
 * Sends the server malformed, oversized, simultaneous and secret-bearing requests and checks what
 * it answers, stores and logs. Bad input goes out as raw bodies, because encoding it from fields
 * would repair the very faults under test. After the refusals the account is read again to show
 * that nothing was stored or charged. The concurrency test opens its own connections from many
 * threads, and the log test searches both the access log on disk and the recorded log entries.
 */
#include "ApiTest.h"
#include "platform/core/Log.h"

#include "HttpClient.h"

#include <barrier>
#include <functional>
#include <fstream>
#include <sstream>

namespace sl::backend::test {
namespace {

using RobustnessApi = ApiTest;

// The HTTP status may be anything but 0; what counts is a JSON object with a result code that is
// not a success. "(none)" needs its own check because it would pass as "not 200".
void expectRefusedAsJson(const Reply& r, const std::string& what) {
    EXPECT_NE(r.status, 0) << what;
    EXPECT_TRUE(r.json.is_object()) << what << ": " << r.body;
    EXPECT_NE(r.code(), "200") << what << ": " << r.body;
    EXPECT_NE(r.code(), "(none)") << what << ": " << r.body;
}

TEST_P(RobustnessApi, BadFormsAreRefusedWholeWithAJsonAnswer) {
    Player p = server.newPlayer();
    // Valid credentials go with each case, so a refusal has to come from the form and not from the
    // login.
    const std::string auth = "user_id=" + p.userId + "&token=" + p.token;
    const std::string action = "/Quoria/update_user_action_api.php";
    const std::string status = "/Quoria/update_book_status_api.php";
    // Each case breaks one thing. 99999999999 is beyond a 32-bit integer, %20 decodes to a lone
    // space where a number belongs, and "1%2" ends before the second hex digit of its escape.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"missing price", action, auth + "&book_id=1&chapter_id=1&action_type=book_start"},
        {"missing action type", action, auth + "&book_id=1&chapter_id=1&price=1"},
        {"price not a number", action,
         auth + "&book_id=1&chapter_id=1&action_type=book_start&price=one"},
        {"price with a fraction", action,
         auth + "&book_id=1&chapter_id=1&action_type=book_start&price=1.0"},
        {"price empty", action, auth + "&book_id=1&chapter_id=1&action_type=book_start&price="},
        {"book id too large", action,
         auth + "&book_id=99999999999&chapter_id=1&action_type=book_start&price=1"},
        {"chapter with trailing text", action,
         auth + "&book_id=1&chapter_id=1x&action_type=book_start&price=1"},
        {"broken escape", action,
         auth + "&book_id=1&chapter_id=1&action_type=book%zzstart&price=1"},
        {"cut escape", action, auth + "&book_id=1&chapter_id=1&action_type=book_start&price=1%2"},
        {"field twice", action,
         auth + "&book_id=1&book_id=2&chapter_id=1&action_type=book_start&price=1"},
        {"missing row", status, auth + "&book_id=1&chapter_id=1"},
        {"row not a number", status, auth + "&book_id=1&chapter_id=1&chapter_index=%20"},
        {"name too long", status,
         auth + "&book_id=1&chapter_id=1&chapter_index=1&game_name=" + std::string(300, 'a')},
        {"receipt missing", "/Quoria/send_iap_receipt_api.php", auth},
    };
    for (const auto& [what, path, body] : cases)
        expectRefusedAsJson(server.postBody(path, body), what);
    // Refused whole means that no part took effect: the 5 starting keys are all there and no
    // position was saved.
    auto account = server.account(p);
    EXPECT_EQ(account["key_count"], "5");
    EXPECT_TRUE(account["bookStatusData"].empty());
}

TEST_P(RobustnessApi, UnknownPathsOversizedBodiesAndEscapesFromTheContentFolder) {
    expectRefusedAsJson(server.postBody("/Quoria/no_such_api.php", ""), "unknown endpoint");
    expectRefusedAsJson(server.postBody("/elsewhere", ""), "unknown path");
    expectRefusedAsJson(server.get("/Quoria/get_token_api.php"), "GET on an endpoint");
    // The body is 204800 bytes. The refusal must still be readable JSON, not just a bare 413.
    Reply huge = server.postBody("/Quoria/get_token_api.php", std::string(200 * 1024, 'a'));
    EXPECT_EQ(huge.status, 413);
    expectRefusedAsJson(huge, "oversized body");
    // Even a request refused for its size must leave its method, path and status in the access
    // log.
    std::ifstream log(server.dataDir() / "access.log");
    std::stringstream lines;
    lines << log.rdbuf();
    EXPECT_NE(lines.str().find("POST /Quoria/get_token_api.php 413"), std::string::npos)
        << lines.str();
    // Some of these climb out with "..", plain or with the slash escaped as %2F, which only shows
    // after decoding. Others have too few or too many path parts, or name a file that does not
    // exist.
    for (const std::string path :
         {"/content/common/1.0.0/..%2F..%2Fsettings.json", "/content/../settings.json",
          "/content/common/../../settings.json", "/content/common/1.0.0", "/content/a/b/c/d",
          "/content/common/1.0.0/missing", "/content/%2Ftmp/1.0.0/master"}) {
        Reply r = server.get(path);
        EXPECT_EQ(r.status, 404) << path;
        // settings.json holds the secrets, so its text must not turn up in the body of a 404
        // either.
        EXPECT_EQ(r.body.find("secret"), std::string::npos) << path;
    }
    // The platform folder may be empty: such a platform gets the common packages.
    EXPECT_EQ(server.get("/content//1.0.0/master").status, 200);
}

// Both databases see the same refusal: PostgreSQL would fail on such text, SQLite keep it.
TEST_P(RobustnessApi, TextThatIsNotUtf8OrHoldsNulIsRefusedBeforeStorage) {
    Player p = server.newPlayer();
    const std::string auth = "user_id=" + p.userId + "&token=" + p.token;
    // Saves row 7 with a good name first, so that the end of the test can tell an untouched record
    // from a damaged one.
    const std::string position = auth + "&book_id=1&chapter_id=1&chapter_index=7";
    ASSERT_EQ(
        server.postBody("/Quoria/update_book_status_api.php", position + "&game_name=Mara").code(),
        "200");
    // %FF never occurs in UTF-8, %C0%AF is an overlong form of "/" that UTF-8 forbids, and %00 is
    // the NUL. They are tried in lookup fields, in the name and in a dependency key.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/Quoria/get_account_api.php", "user_id=&device_id=%FF&token=" + p.token},
        {"/Quoria/get_account_api.php", auth + "&language_code=en%00"},
        {"/Quoria/update_book_status_api.php", position + "&game_name=Ma%00ra"},
        {"/Quoria/update_book_status_api.php", position + "&game_name=Ma%FFra"},
        {"/Quoria/update_book_status_api.php",
         position + "&dependency_key=k%C0%AF&dependency_value=1"},
    };
    for (const auto& [path, body] : cases) {
        Reply r = server.postBody(path, body);
        EXPECT_EQ(r.status, 400) << body << ": " << r.body;
        EXPECT_EQ(r.code(), "400") << body;
    }
    // The name is still the one from the first save and no dependency was added, so the bad text
    // did not get as far as the tables.
    auto account = server.account(p);
    ASSERT_EQ(account["bookStatusData"].size(), 1u) << account.dump();
    EXPECT_EQ(account["bookStatusData"][0]["game_name"], "Mara");
    EXPECT_TRUE(account["bookDependencyData"].empty()) << account.dump();
}

// Fifty different charges at once on one account that holds ten keys: ten succeed, forty are
// short. The same reset fifty times at once is charged once.
TEST_P(RobustnessApi, ConcurrentChargesNeverOverspend) {
    // Written before the player is made, because the starting balance is granted then. Ten keys at
    // a price of 1 and fifty released chapters leave the balance as the only limit on the charges.
    server.writeData(
        "game_config.json",
        R"({"patch_version": "1.0.0", "chapter_price": 1, "start_key_count": 10, "start_gem_count": 0,
                         "max_free_key_count": 5, "each_free_key_time": 100})");
    server.writeData("book_list.json", R"({"banner_list": [], "category_list": [{"category_id": 1,
        "book_list": [{"book_id": 1, "category_id": 1, "chapter_id": 1, "released_chapter": 50,
                       "total_chapter": 50, "book_name": "long"}]}]})");
    Player p = server.newPlayer();
    ASSERT_EQ(p.account["key_count"], "10");
    // Runs one request per thread and returns the result codes in request order. Each thread
    // writes only its own slot of a vector sized beforehand, so the results need no lock.
    auto atOnce = [&](const std::function<Fields(int)>& request) {
        constexpr int kRequests = 50;
        std::vector<std::string> codes(kRequests);
        std::barrier start(kRequests);
        std::vector<std::thread> threads;
        for (int i = 0; i < kRequests; ++i)
            threads.emplace_back([&, i] {
                // The body is ready before the barrier, so that the threads have nothing left to
                // do but send once all fifty are released together.
                const std::string body = urlEncode(TestServer::as(p, request(i)));
                start.arrive_and_wait();
                auto res = httpExchange(server.port(), "POST",
                                        "/Quoria/update_user_action_api.php", body,
                                        std::chrono::seconds(60));
                codes[static_cast<size_t>(i)] =
                    res ? nlohmann::json::parse(res->body, nullptr, false).value("result_code", "?")
                        : "no answer";
            });
        // The threads hold references to `codes`, `start` and `request`, so all of them must end
        // before this returns.
        for (auto& t : threads) t.join();
        return codes;
    };
    auto paid = [](const char* type, int chapter) {
        return Fields{{"action_type", type},         {"action_content", ""},
                      {"book_id", "1"},              {"chapter_id", std::to_string(chapter)},
                      {"price", "1"}};
    };
    // The index is ignored, so all fifty requests are identical. Each one is answered "200", yet
    // only one key goes, from 10 to 9.
    auto resets = atOnce([&](int) { return paid("chapter_reset", 1); });
    EXPECT_EQ(std::count(resets.begin(), resets.end(), "200"), 50);
    EXPECT_EQ(server.account(p)["key_count"], "9");

    // Here i + 1 gives chapters 1 to 50, each a separate charge. The 9 keys left pay for nine of
    // them, and the other 41 get "104".
    auto starts = atOnce([&](int i) { return paid("book_start", i + 1); });
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "200"), 9);
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "104"), 41) << ::testing::PrintToString(starts);
    EXPECT_EQ(server.account(p)["key_count"], "0");
    // One grant, one reset and nine starts make 11, so neither the repeated resets nor the refused
    // starts left an entry.
    EXPECT_EQ(server.ledger(p.userId).size(), 11u);  // the grant and ten charges
}

// The recorder is set up before the player exists, so that entries logged while the token is
// issued are caught as well.
TEST_P(RobustnessApi, NoTokenOrSecretReachesALogLine) {
    LogRecorder recorded;
    Player p = server.newPlayer();
    server.post("update_book_status_api", TestServer::as(p, {{"book_id", "1"}}));
    // Puts the token in the query string and in a body with a broken escape, two places where
    // logging the raw request would expose it.
    server.postBody("/Quoria/update_user_action_api.php?token=" + p.token,
                    "token=" + p.token + "&%zz");
    server.post("send_iap_receipt_api", TestServer::as(p, {{"receipt_data", "{}"}}));
    // The forged token contains the real one, so the search below also finds a log line that
    // quotes a rejected token.
    server.post("game_config_api", {{"user_id", p.userId}, {"token", "forged-" + p.token}});
    std::ifstream in(server.dataDir() / "access.log");
    std::stringstream access;
    access << in.rdbuf();
    // Proves that the log was written and read; without it an empty file would pass the next
    // check.
    EXPECT_NE(access.str().find("update_book_status_api"), std::string::npos);
    EXPECT_EQ(access.str().find(p.token), std::string::npos) << access.str();
    for (const auto& entry : recorded.entries()) {
        EXPECT_EQ(entry.text.find(p.token), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(kReceiptSecret), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find(kSocialSecret), std::string::npos) << entry.text;
    }
}

// Without this line the TEST_P bodies above would be compiled but not run.
STORYLOOM_ON_BOTH_DATABASES(RobustnessApi);

}  // namespace
}  // namespace sl::backend::test
