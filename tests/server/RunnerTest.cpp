// The two request runners against a loopback server that misbehaves on purpose.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Log.h"
#include "platform/net/Reachability.h"
#include "platform/net/TestHttpServer.h"
#include "server/APICaller.h"
#include "server/ServerAddress.h"
#include "server/URLHandler.h"
#include "server/endpoints/API_UpdateBookStatus.h"
#include "server/endpoints/API_UpdateUserAction.h"
#include "server/endpoints/RewardCalls.h"
#include "server/endpoints/StartupCalls.h"
#include "story/data/PlayerDataKeys.h"
#include "support/GameStateFixture.h"

namespace sl {
namespace {

// Each test talks to its own loopback server through the game's configured address, so the path
// from address to callback is exercised in full. The routes cover good replies, error statuses,
// bodies that are not JSON, an oversize reply and a stall.
class RunnerTest : public test::GameStateFixture {
  protected:
    void SetUp() override {
        auto& s = server.server();
        s.set_keep_alive_max_count(1);  // no idle connection holds up the server's stop
        // Status and body are captured by value, because the handler runs long after the arguments
        // of this call are gone.
        auto reply = [](int status, std::string body) {
            return [status, body](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_content(body, "application/json");
            };
        };
        s.Post("/Quoria/ok.php", reply(200, R"({"result":"","result_code":"200"})"));
        s.Post("/Quoria/status500.php", reply(500, R"({"result":"db","result_code":"500"})"));
        s.Post("/Quoria/empty.php", reply(200, ""));
        s.Post("/Quoria/html.php", reply(200, "<html>bad gateway</html>"));
        s.Post("/Quoria/token.php", reply(200, R"({"result":"token error","result_code":"401"})"));
        s.Post("/Quoria/maintenance.php", reply(200, R"({"result":"maintenance","result_code":"503"})"));
        // 5u << 20 is 5,242,880 blanks. They are legal before JSON, so only the size can make this
        // reply fail.
        s.Post("/Quoria/huge.php", reply(200, std::string(5u << 20, ' ') + "{}"));
        // NetworkFailuresReachTheErrorCallback expects "timed out" from this route, so the sleep
        // has to stay longer than the time-out configured below.
        s.Post("/Quoria/slow.php", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("{}", "application/json");
        });
        // The handler runs on a server thread while the test reads lastBody on its own, hence the
        // lock on both sides.
        s.Post("/Quoria/echo.php", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            lastBody = req.body;
            res.set_content(R"({"result_code":"200"})", "application/json");
        });
        server.start();
        data->m_GAME_SERVER_URL = "127.0.0.1:" + std::to_string(server.port());
        ServerCallSettings s2;
        s2.timeouts = {2, 0.5, 0};
        ServerAddress::configure(s2);
        GameData::forceUpgradeData = ForceUpgradeAPI{};
        // The maintenance dialog is expected to show this text, not the word "maintenance" from
        // the reply.
        GameData::forceUpgradeData->maintenance_message = "Back at six";
    }
    // The settings are held statically and would otherwise carry the short time-outs into later
    // tests.
    void TearDown() override { ServerAddress::configure({}); }

    // Which callback ran, and with what text. Both stay empty when the runner shows a dialog
    // instead of calling back.
    struct Outcome {
        std::optional<std::string> done, error;
    };
    // Pumps frames until a callback has run or a warning is up. Token and maintenance answers call
    // neither callback, so waiting for one alone would not end. A warning left from an earlier
    // call ends the wait at once, so clear the dialogs between such calls.
    Outcome callAPI(const std::string& path) {
        Outcome o;
        bool ended = false;
        APICaller::Instance().CallAPI(
            {ServerAddress::url(path), {{"a", "1"}}},
            [&](const std::string& b) { o.done = b; ended = true; },
            [&](const std::string& e) { o.error = e; ended = true; });
        runUntil([&] { return ended || !dialogs.warnings().empty(); });
        // Two more frames let a callback that comes along with a warning still be recorded, so the
        // checks for "neither callback" mean something.
        engine.runFrames(2);
        return o;
    }
    std::string post(const std::string& path) {
        std::optional<std::string> got;
        URLHandler::getInstance().postUrlData(ServerAddress::url(path), {{"a", "1"}},
                                              [&](const std::string& t) { got = t; });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); })) << path;
        return got.value_or("<none>");
    }
    std::string lastForm() {
        std::lock_guard lock(mutex);
        return lastBody;
    }

    test::TestHttpServer server;
    std::mutex mutex;
    std::string lastBody;
};

// An HTTP 500 with a body still counts as an answer here: done gets the body and error stays
// unset. URLHandler turns the same reply into "error:HTTP 500".
TEST_F(RunnerTest, APICallerGivesRepliesOfAnyStatusToDone) {
    Outcome ok = callAPI("/Quoria/ok.php");
    EXPECT_EQ(ok.done, R"({"result":"","result_code":"200"})");
    Outcome failed = callAPI("/Quoria/status500.php");
    EXPECT_EQ(failed.done, R"({"result":"db","result_code":"500"})");
    EXPECT_FALSE(failed.error);
    EXPECT_EQ(callAPI("/Quoria/html.php").done, "<html>bad gateway</html>");
    EXPECT_TRUE(dialogs.warnings().empty());
}

// Both answers come with HTTP 200, so it is the body that raises the dialog. Neither callback
// runs, and pressing the dialog's button asks for the restart.
TEST_F(RunnerTest, APICallerTurnsTokenAndMaintenanceAnswersIntoARestart) {
    struct Case {
        const char* path;
        const char* text;
    };
    for (Case c : {Case{"/Quoria/token.php", "session"}, Case{"/Quoria/maintenance.php", "Back at six"}}) {
        // The restart count is expected to be 1 in both rounds, so clear() has to reset it along
        // with the warnings.
        dialogs.clear();
        Outcome o = callAPI(c.path);
        EXPECT_FALSE(o.done) << c.path;
        EXPECT_FALSE(o.error) << c.path;
        ASSERT_EQ(dialogs.warnings().size(), 1u) << c.path;
        EXPECT_NE(dialogs.warnings()[0].text.find(c.text), std::string::npos) << dialogs.warnings()[0].text;
        dialogs.pressLatest();
        EXPECT_EQ(dialogs.restarts(), 1) << c.path;
    }
}

TEST_F(RunnerTest, NetworkFailuresReachTheErrorCallback) {
    // Without an error value_or gives "", where find returns npos, so the check fails instead of
    // reading an empty optional.
    EXPECT_NE(callAPI("/Quoria/slow.php").error.value_or("").find("timed out"), std::string::npos)
        << "a stall past the total time-out";
    EXPECT_TRUE(callAPI("/Quoria/huge.php").error) << "a reply above the limit";
    // From here on the address leads to a port that refuses connections. SetUp writes the address
    // anew for the next test.
    data->m_GAME_SERVER_URL = "127.0.0.1:" + std::to_string(test::refusedPort());
    EXPECT_TRUE(callAPI("/Quoria/ok.php").error) << "server down";

    // Without an error callback the failure goes to done.
    std::optional<std::string> got;
    APICaller::Instance().CallAPI({ServerAddress::url("/Quoria/ok.php"), {}},
                                  [&](const std::string& t) { got = t; });
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    // The port still refuses connections, so this text can only come from the failure and not from
    // a reply.
    EXPECT_FALSE(got->empty());
}

// With one callback for everything, a failure travels as text: "error:" and then a reason, such as
// "error:HTTP 404" for a route that was not registered. An empty 200 reply leaves the bare
// "error:".
TEST_F(RunnerTest, URLHandlerReportsEveryFailureAsErrorText) {
    EXPECT_EQ(post("/Quoria/ok.php"), R"({"result":"","result_code":"200"})");
    EXPECT_EQ(post("/Quoria/status500.php"), "error:HTTP 500");
    EXPECT_EQ(post("/Quoria/empty.php"), "error:");
    EXPECT_EQ(post("/Quoria/missing.php"), "error:HTTP 404");
    EXPECT_NE(post("/Quoria/slow.php").find("error:"), std::string::npos);
    // Markers are the callers' business: the body arrives as it is.
    EXPECT_EQ(post("/Quoria/token.php"), R"({"result":"token error","result_code":"401"})");
    // The token answer raises a dialog through APICaller but none through URLHandler.
    EXPECT_TRUE(dialogs.warnings().empty());
}

TEST_F(RunnerTest, TokensNeverReachTheLog) {
    GameData::myToken = "secret-token-123";
    // The recorder is created before the first request so that it hears the lines of both runners.
    LogRecorder log;
    post("/Quoria/echo.php");
    callAPI("/Quoria/echo.php");
    // Shows that a form did arrive, so a quiet log is not due to requests that never left.
    EXPECT_NE(lastForm().find("a=1"), std::string::npos);
    for (const auto& e : log.entries()) EXPECT_EQ(e.text.find("secret-token-123"), std::string::npos) << e.text;
}

// url() only builds text, so no server is needed, but it reads the address from GameData and so
// that component has to exist.
TEST(ServerAddress, KeepsASchemeAndPrefixesABareHost) {
    Engine engine{Clock::fixedStep()};
    GameData& data = engine.scenes().persistentScene().createNode("GameData").addComponent<GameData>();
    struct Case {
        const char* address;
        const char* url;
    };
    for (Case c : {Case{"game.example:8080", "http://game.example:8080/Quoria/x.php"},
                   Case{"http://game.example", "http://game.example/Quoria/x.php"},
                   Case{"https://game.example/", "https://game.example/Quoria/x.php"},
                   Case{"127.0.0.1:9", "http://127.0.0.1:9/Quoria/x.php"}}) {
        data.m_GAME_SERVER_URL = c.address;
        EXPECT_EQ(ServerAddress::url("/Quoria/x.php"), c.url) << c.address;
    }
}

// Comparing whole strings pins names, values and order at once. The common fields, user_id to
// language_code, come before the call's own, and empty values are sent rather than left out.
TEST_F(RunnerTest, EndpointFormsCarryTheirFieldsInOrder) {
    prefs.setString("GAME_DATA_USER_ID_KEY", "u9");
    GameData::myToken = "t";
    GameData::GameLanguageCode = "pt";
    auto names = [](const APICall& call) {
        std::string out;
        for (const auto& [k, v] : call.PostForm) out += k + "=" + v + ";";
        return out;
    };
    EXPECT_EQ(names(API_UpdateUserAction::CreateAPICall(1, 2, "text_choice", "row_5_choice_2", 4)),
              "user_id=u9;token=t;app_version=0.1.0;platform_type=a;language_code=pt;book_id=1;"
              "chapter_id=2;action_type=text_choice;action_content=row_5_choice_2;price=4;");
    EXPECT_EQ(names(API_UpdateBookStatus::CreateAPICall(1, 2, 40)),
              "user_id=u9;token=t;app_version=0.1.0;platform_type=a;language_code=pt;book_id=1;"
              "chapter_id=2;chapter_index=40;game_name=;game_face_id=;game_hair_id=;"
              "game_outfit_id=;dependency_key=;dependency_value=;")
        << "no load-row key: both dependency fields empty";
    // The row is stored under book 1 and chapter 2, the pair passed to CreateAPICall, and the name
    // under chapter 0. The form then carries the full key name, with book and chapter filled in,
    // beside its value.
    GamePlayerStore::savePlayerData(PlayerDataKeys::ACTION_LOAD_ROW_BY_KEY, "77", 1, 2);
    GamePlayerStore::savePlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY, "Ana", 1, 0);
    std::string withKey = names(API_UpdateBookStatus::CreateAPICall(1, 2, 40));
    EXPECT_NE(withKey.find("game_name=Ana;"), std::string::npos) << withKey;
    EXPECT_NE(withKey.find("dependency_key=book_1_chapter_2_ACTION_LOAD_ROW_BY_KEY;dependency_value=77;"),
              std::string::npos)
        << withKey;
    EXPECT_TRUE(names(API_SendIAPReceipt::CreateAPICall("{}")).ends_with("language_code=pt;receipt_data={};"));
    // This form has no user_id or token, although both are set at this point.
    EXPECT_EQ(names(StartupCalls::forceUpgrade()), "language_code=pt;platform_type=a;app_version=0.1.0;");
    // The language code is static, so a test that follows would otherwise still see "pt".
    GameData::GameLanguageCode = "en";
}

// A port in the address wins. Without one the scheme decides: 443 for https, 80 for http or none.
// The brackets come off an IPv6 host, so [::1]:9 gives ::1 and 9.
TEST(Reachability, ReadsHostAndPortFromAddresses) {
    struct Case {
        const char* address;
        const char* host;
        int port;
    };
    for (Case c : {Case{"http://a.example:81/x", "a.example", 81}, Case{"https://a.example", "a.example", 443},
                   Case{"a.example", "a.example", 80}, Case{"127.0.0.1:8080", "127.0.0.1", 8080},
                   Case{"http://[::1]:9/", "::1", 9}}) {
        auto got = hostAndPortOf(c.address);
        ASSERT_TRUE(got) << c.address;
        EXPECT_EQ(got->host, c.host);
        EXPECT_EQ(got->port, c.port);
    }
    // A missing host, an empty or non-numeric port, an unclosed bracket and a port above 65535
    // give no result rather than a default port.
    for (const char* bad : {"", "http://", "a.example:x", "a.example:", "[::1", "h:70000"})
        EXPECT_FALSE(hostAndPortOf(bad)) << bad;
}

TEST(Reachability, AWatchedServerThatStopsIsReportedAndOfflineWins) {
    test::TestHttpServer up;
    up.start();
    watchServerReachability("http://127.0.0.1:" + std::to_string(up.port()), 0.05, 0.5);
    // The watch reports in its own time, so this polls up to 200 times, 10 ms apart, which is
    // about two seconds.
    auto waitFor = [](NetworkReachability wanted) {
        for (int i = 0; i < 200 && internetReachability() != wanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return internetReachability() == wanted;
    };
    EXPECT_TRUE(waitFor(NetworkReachability::reachableViaLocalAreaNetwork));
    // A forced state overrides what the watch finds, even though the server still runs.
    // std::nullopt hands the answer back to the watch.
    forceInternetReachability(NetworkReachability::notReachable);
    EXPECT_EQ(internetReachability(), NetworkReachability::notReachable);
    forceInternetReachability(std::nullopt);
    up.stop();
    refreshServerReachability();
    EXPECT_TRUE(waitFor(NetworkReachability::notReachable));
    // The watch is not tied to this test's objects. Left running, it would go on reporting the
    // stopped server to later tests.
    stopWatchingServerReachability();
}

// The gate is given the step itself as the thing to do again, so pressing the button runs the
// whole step a second time and attempts goes from 1 to 2.
TEST_F(RunnerTest, TheGateShowsDisconnectedAndItsButtonAsksAgain) {
    forceInternetReachability(NetworkReachability::notReachable);
    int attempts = 0;
    // A std::function lets the lambda name itself. It captures by reference, so step and attempts
    // must still exist when the button is pressed.
    std::function<void()> step = [&] {
        ++attempts;
        if (!ServerFailures::isConnectingToInternet(step)) return;
    };
    step();
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    EXPECT_EQ(dialogs.warnings()[0].title, "Disconnected");
    EXPECT_EQ(dialogs.warnings()[0].text, "Please check your internet connection.");
    EXPECT_EQ(analytics.count("disconnected"), 1);
    // Lifted before the press, because the press runs the gate again at once and would otherwise
    // raise a new dialog.
    forceInternetReachability(std::nullopt);
    dialogs.pressLatest();
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(dialogs.warnings().empty());
}

}  // namespace
}  // namespace sl
