/*
 * Runs HttpClient against a real HTTP server on loopback and checks what reaches the callbacks.
 * The fixture registers the routes, starts the server on its own thread, and then each test sends
 * requests and runs engine frames until the reply arrives, because callbacks are delivered from
 * frames and not from inside the call. A Result holds either a response, whatever its status, or
 * an error text. The last two tests need no server and cover form encoding and the reachability
 * override.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Node.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/net/TestHttpServer.h"

namespace sl {
namespace {

// Members are destroyed in reverse order, so the engine, which provides the client behind http,
// goes before the server. http must stay below engine because it is bound from it.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = server.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Book", "1");
            res.set_content("hi there", "text/plain");
        });
        // Echoes the two decoded fields and the content type, joined by bars, so one string shows
        // both the encoding and the header.
        s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("name") + "|" + req.get_param_value("note") + "|" +
                                req.get_header_value("Content-Type"),
                            "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // All routes are in place before start, which launches the thread that serves them.
        server.serveStalled("/stall");
        server.start();
    }

    // Sends and runs frames until the callback arrived.
    std::optional<Result<HttpResponse>> fetch(HttpRequest request) {
        // The optional tells whether the callback came at all, and the Result inside tells whether
        // the request succeeded. If nothing arrives within runUntil's default of 10 seconds, the
        // expectation fails and the optional comes back empty.
        std::optional<Result<HttpResponse>> got;
        http.send(std::move(request), [&](Result<HttpResponse> r) { got.emplace(std::move(r)); });
        EXPECT_TRUE(test::runUntil(engine, [&] { return got.has_value(); }));
        return got;
    }
    HttpRequest getOf(const std::string& path) {
        HttpRequest r;
        r.url = server.url(path);
        return r;
    }

    test::TestHttpServer server;
    Engine engine{Clock::fixedStep()};
    HttpClient& http = engine.service<HttpClient>();
};

TEST_F(HttpClientTest, GetDeliversBodyStatusAndHeadersOnAFrame) {
    std::optional<Result<HttpResponse>> got;
    http.get(server.url("/hello"), [&](Result<HttpResponse> r) { got.emplace(std::move(r)); });
    EXPECT_FALSE(got);  // never inside the call
    ASSERT_TRUE(test::runUntil(engine, [&] { return got.has_value(); }));
    ASSERT_TRUE(*got) << got->error();
    EXPECT_EQ((*got)->status, 200);
    EXPECT_TRUE((*got)->ok());
    EXPECT_EQ((*got)->body, "hi there");
    // The server sent X-Book, so this also checks that header lookup ignores case.
    EXPECT_EQ((*got)->header("x-book"), "1");
    // The request has already left the running count by the time its callback has been seen.
    EXPECT_EQ(http.runningCount(), 0u);
}

TEST_F(HttpClientTest, PostFormEncodesTheFields) {
    std::optional<Result<HttpResponse>> got;
    // The values hold characters with a meaning in form bodies: a bare & would start a new field,
    // + would decode to a space and % would begin an escape.
    http.postForm(server.url("/form"), {{"name", "Zoë & Ana"}, {"note", "a=b+c%"}},
                  [&](Result<HttpResponse> r) { got.emplace(std::move(r)); });
    ASSERT_TRUE(test::runUntil(engine, [&] { return got.has_value(); }));
    ASSERT_TRUE(*got);
    EXPECT_EQ((*got)->body, "Zoë & Ana|a=b+c%|application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, ErrorStatusIsAReplyButNetworkFailuresAreErrors) {
    auto missing = fetch(getOf("/missing"));
    // The Result is good because a reply arrived. Only the response's own ok() reports the 404.
    ASSERT_TRUE(*missing);
    EXPECT_EQ((**missing).status, 404);
    EXPECT_FALSE((**missing).ok());
    EXPECT_EQ((**missing).body, "no such page");

    HttpRequest refused;
    refused.url = "http://127.0.0.1:" + std::to_string(test::refusedPort()) + "/";
    auto r = fetch(refused);
    ASSERT_FALSE(*r);
    EXPECT_FALSE(r->error().empty());

    HttpRequest slow = getOf("/slow");
    // The handler sleeps 1.5 seconds before it answers, so the request has to end on a time limit
    // and not on the late reply.
    slow.timeouts = HttpTimeouts{2, 0.3, 0};
    auto late = fetch(slow);
    ASSERT_FALSE(*late);
    EXPECT_NE(late->error().find("timed out"), std::string::npos) << late->error();

    HttpRequest stall = getOf("/stall");
    // Here the headers and two body bytes do arrive before the silence, so the limit has to work
    // in the middle of a body too.
    stall.timeouts = HttpTimeouts{2, 0, 1};
    auto stalled = fetch(stall);
    ASSERT_FALSE(*stalled);
    EXPECT_NE(stalled->error().find("timed out"), std::string::npos) << stalled->error();

    HttpRequest bad;
    bad.url = "file:///etc/passwd";
    // The refusal also comes through the callback, since fetch waits for one.
    EXPECT_FALSE(*fetch(bad));  // only http and https
}

TEST_F(HttpClientTest, BodiesCanGoToAFileWithALimit) {
    // The process id keeps test runs that share the temporary directory from using the same file.
    auto file = std::filesystem::temp_directory_path() / ("sl-http-" + std::to_string(::getpid()));
    HttpRequest toFile = getOf("/big");
    toFile.saveTo = file;
    auto saved = fetch(toFile);
    ASSERT_TRUE(*saved);
    // With saveTo set the bytes go to the file and body stays empty, so bodyBytes is what tells
    // the size.
    EXPECT_EQ((**saved).body, "");
    EXPECT_EQ((**saved).bodyBytes, 5000u);
    EXPECT_EQ(std::filesystem::file_size(file), 5000u);
    std::filesystem::remove(file);

    HttpRequest limited = getOf("/big");
    limited.maxBodyBytes = 1000;
    auto tooBig = fetch(limited);
    ASSERT_FALSE(*tooBig);
    EXPECT_NE(tooBig->error().find("larger than 1000"), std::string::npos);
}

TEST_F(HttpClientTest, CancelledAndOrphanedRequestsStaySilent) {
    int calls = 0;
    HttpHandle h = http.get(server.url("/slow"), [&](Result<HttpResponse>) { ++calls; });
    EXPECT_TRUE(http.isRunning(h));
    http.cancel(h);
    EXPECT_FALSE(http.isRunning(h));

    Node& owner = engine.scenes().activeScene().createNode("caller");
    // Passing the node as the last argument ties the request to it: once the node is gone, the
    // request is dropped without a callback.
    HttpHandle owned = http.get(
        server.url("/hello"), [&](Result<HttpResponse>) { ++calls; }, &owner);
    owner.destroy();
    engine.runFrame();  // the node goes at the end of the frame
    EXPECT_FALSE(http.isRunning(owned));
    // The limit of 1 second is shorter than the 1.5 seconds /slow takes, so the cancelled request
    // must leave the count without waiting for its reply.
    bool idle = test::runUntil(
        engine, [&] { return http.runningCount() == 0; }, 1);
    EXPECT_TRUE(idle);
    // Extra frames give a stray callback the chance to show up before the count is checked.
    for (int i = 0; i < 20; ++i) engine.runFrame();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CallbacksMayStartNewRequests) {
    std::string chain;
    http.get(server.url("/hello"), [&](Result<HttpResponse> first) {
        chain += first->body;
        // The new request starts while the client is still delivering the first reply, so delivery
        // must cope with its set of requests growing meanwhile.
        http.get(server.url("/missing"),
                 [&](Result<HttpResponse> second) { chain += "+" + second->body; });
    });
    // The plus sign is added only by the second callback, so finding it means that both have run.
    ASSERT_TRUE(test::runUntil(engine, [&] { return chain.find('+') != std::string::npos; }));
    EXPECT_EQ(chain, "hi there+no such page");
}

TEST(HttpForm, PercentEncodesEverythingButUnreservedCharacters) {
    // Names are encoded as well as values. A space becomes %20 and not +, and é becomes its two
    // UTF-8 bytes, %C3%A9.
    EXPECT_EQ(formBody({{"a", "1"}, {"b c", "x&y=z"}, {"é", "~._-"}}),
              "a=1&b%20c=x%26y%3Dz&%C3%A9=~._-");
    EXPECT_EQ(formBody({}), "");
}

TEST(Reachability, CanBeForcedBySetting) {
    forceInternetReachability(NetworkReachability::notReachable);
    EXPECT_EQ(internetReachability(), NetworkReachability::notReachable);
    forceInternetReachability(NetworkReachability::reachableViaLocalAreaNetwork);
    EXPECT_EQ(internetReachability(), NetworkReachability::reachableViaLocalAreaNetwork);
    // Lifts the override, which would otherwise stay in force for tests that run later in the same
    // process.
    forceInternetReachability(std::nullopt);
    (void)internetReachability();  // the machine's own answer; either is fine here
}

}  // namespace
}  // namespace sl
