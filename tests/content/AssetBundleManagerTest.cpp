/*
 * Runs AssetBundleManager against real folders and a local HTTP server. SetUp builds versions 5
 * and 6 of book_1.en as bytes, registers a handler that answers from `served` and records each
 * path in `hits`, and then calls restart() to make an engine and configure the manager. A test
 * says what the server holds with serve() and what the game asks for in `wanted`, calls load(),
 * and checks the package, the events, the log, the hit count and the cached files. The handler
 * runs on the server's threads, so `served` and `hits` are touched only under the mutex.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include "content/AssetBundleManager.h"
#include "content/ContentFixtures.h"
#include "platform/core/Log.h"
#include "platform/net/TestHttpServer.h"
#include "platform/package/Sha256.h"

namespace sl {
namespace {

class AssetBundleManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        v5 = test::readFile(test::writePackage(source / "v5", "book_1.en",
                                               {{"bg_1"}, {}, {{"Chapter 1", "{}"}}}, 5));
        v6 = test::readFile(
            test::writePackage(source / "v6", "book_1.en", {{"bg_1", "bg_2"}, {}, {}}, 6));
        server.server().Get(R"(/content/(.*))",
                            [this](const httplib::Request& req, httplib::Response& res) {
                                std::lock_guard lock(mutex);
                                hits.push_back(req.path);
                                auto it = served.find(req.path);
                                if (it == served.end()) {
                                    res.status = 404;
                                    return;
                                }
                                res.status = it->second.first;
                                res.set_content(it->second.second, "application/zip");
                            });
        // The route that the "stalled" case reaches when it sets the server address to /stall/;
        // the rest of the path is what bundleUrl() adds for book_1.en.
        server.serveStalled("/stall/Windows/1.0.0/book_1.en");
        server.start();
        restart();
    }

    // A new engine and manager over the same folders: what a restart of the game sees.
    void restart() {
        engine.reset();
        engine.emplace(Clock::fixedStep());
        AssetBundleSettings s;
        s.builtInFolder = builtIn.path();
        s.cacheFolder = cache.path();
        s.serverUrl = server.url("/content/");
        // Code 2 gives the folder "Windows", so serve() and the stalled route must use
        // /Windows/1.0.0/ in their paths.
        s.platformCode = 2;
        s.patchVersion = [] { return std::string("1.0.0"); };
        // Reads `wanted` at each call, so a test can change the version or digest after restart()
        // has run. A name that is not listed gets a default BundleRequirement.
        s.requirement = [this](std::string_view name) {
            auto it = wanted.find(std::string(name));
            return it == wanted.end() ? BundleRequirement{} : it->second;
        };
        s.timeouts = {2, 0, 1};
        AssetBundleManager::Instance().configure(std::move(s));
    }
    AssetBundleManager& manager() { return AssetBundleManager::Instance(); }

    void serve(const std::string& name, int status, std::string body) {
        std::lock_guard lock(mutex);
        // The key is the whole request path, because the handler looks up req.path as it arrives.
        // Serving a name again replaces its answer.
        served["/content/Windows/1.0.0/" + name] = {status, std::move(body)};
    }
    int hitCount() {
        std::lock_guard lock(mutex);
        return static_cast<int>(hits.size());
    }

    // Loads and runs frames until the request has ended; the package the callback got, if any.
    std::shared_ptr<Package> load(const std::string& name) {
        // The wait is for the name to leave LoadingBundles, not for the callback, because a failed
        // request never calls it; `got` then stays null and callers test for that.
        std::shared_ptr<Package> got;
        manager().LoadAssetBundle(name, [&](const std::shared_ptr<Package>& p) { got = p; });
        EXPECT_TRUE(test::runUntil(*engine, [&] {
            return std::find(manager().LoadingBundles().begin(), manager().LoadingBundles().end(),
                             name) == manager().LoadingBundles().end();
        }));
        return got;
    }
    std::filesystem::path cachedCopy(std::uint32_t version) {
        // A separate DownloadCache over the same folder looks the file up by URL and version, so
        // the answer rests on what is on disk and not on what the manager holds in memory. The
        // tests read an empty path as "not cached".
        DownloadCache probe(engine->service<HttpClient>(), {cache.path()});
        return probe.cachedFile(manager().bundleUrl("book_1.en"), version);
    }

    // Members are destroyed from the last to the first: the engine, then the server, and only then
    // the map, the list and the mutex that the handler uses. Keep the server below them.
    test::TempDir builtIn, cache, source;
    std::string v5, v6;
    std::mutex mutex;
    std::map<std::string, std::pair<int, std::string>> served;
    std::vector<std::string> hits;
    std::map<std::string, BundleRequirement> wanted;
    test::TestHttpServer server;
    std::optional<Engine> engine;
};

TEST_F(AssetBundleManagerTest, BuiltInPackageIsUsedWhateverTheConfiguredVersion) {
    test::writePackage(builtIn / "master", "master", {{"Banner_1"}, {}, {}}, 1);
    // The configuration asks for version 9 while the built-in package is version 1. The load must
    // still give version 1, and a hit count of 0 shows that the server was not asked.
    wanted["master"] = {9, ""};
    test::BundleEvents events;
    std::shared_ptr<Package> first = load("master");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->version(), 1u);
    EXPECT_EQ(hitCount(), 0);
    ASSERT_EQ(events.count(EventNames::AssetBundleDownloaded), 1);
    EXPECT_EQ(events.seen.back().sender, first.get());
    EXPECT_EQ(events.seen.back().name, "master");
    EXPECT_EQ(manager().GetLoadedBundle("master"), first);

    // A second request answers at once with the same package.
    std::shared_ptr<Package> again;
    // No frame runs between this call and the checks, so the callback has to be called inside
    // LoadAssetBundle itself.
    manager().LoadAssetBundle("master", [&](const std::shared_ptr<Package>& p) { again = p; });
    EXPECT_EQ(again, first);
    EXPECT_EQ(events.count(EventNames::AssetBundleDownloaded), 2);
    EXPECT_TRUE(manager().LoadingBundles().empty());
}

TEST_F(AssetBundleManagerTest, DownloadsOnceAndFindsTheCacheAfterARestart) {
    serve("book_1.en", 200, v5);
    wanted["book_1.en"] = {5, sha256Hex(v5)};
    {
        // The block ends the package pointer and the event recorder before restart() replaces the
        // engine.
        test::BundleEvents events;
        std::shared_ptr<Package> p = load("book_1.en");
        ASSERT_TRUE(p);
        EXPECT_EQ(p->version(), 5u);
        EXPECT_EQ(hitCount(), 1);
        ASSERT_GE(events.count(EventNames::AssetBundleDownloading), 1);
        // Progress stays below 1 even near the end; completion is told by the Downloaded event,
        // which must come last.
        for (const auto& e : events.seen)
            if (e.event == EventNames::AssetBundleDownloading) {
                EXPECT_GE(e.progress, 0.0f);
                EXPECT_LT(e.progress, 1.0f);
            }
        EXPECT_EQ(events.seen.back().event, EventNames::AssetBundleDownloaded);
    }
    restart();
    test::BundleEvents events;
    ASSERT_TRUE(load("book_1.en"));
    EXPECT_EQ(hitCount(), 1);  // the same URL and version come from the cache
    EXPECT_EQ(events.count(EventNames::AssetBundleDownloading), 0);

    restart();
    serve("book_1.en", 200, v6);
    // The URL is the same as before and only the wanted version has changed from 5 to 6. That
    // alone must cause a new download, taking the hit count from 1 to 2.
    wanted["book_1.en"] = {6, ""};
    std::shared_ptr<Package> six = load("book_1.en");
    ASSERT_TRUE(six);
    EXPECT_EQ(six->version(), 6u);
    EXPECT_EQ(hitCount(), 2);
}

TEST_F(AssetBundleManagerTest, FailedDownloadsRaiseTheErrorAndKeepTheCachedVersion) {
    serve("book_1.en", 200, v5);
    wanted["book_1.en"] = {5, ""};
    ASSERT_TRUE(load("book_1.en"));
    const std::filesystem::path kept = cachedCopy(5);
    ASSERT_FALSE(kept.empty());

    struct Case {
        const char* label;
        int status;
        std::string body;
        std::string digest;
        std::string serverUrl;  // empty: the test server
        const char* logged;
    };
    // Each case asks for version 6 while only version 5 is cached, so the cache cannot answer and
    // the load has to fail in its own way. Half of a zip cannot be opened because its directory
    // sits at the end, and the digest case sends whole v6 bytes against the hash of v5.
    const Case cases[] = {
        {"404", 404, "", "", "", "answered 404"},
        {"500", 500, "oops", "", "", "answered 500"},
        {"truncated zip", 200, v6.substr(0, v6.size() / 2), "", "", "not a readable package"},
        {"wrong digest", 200, v6, sha256Hex(v5), "", "differs from the expected"},
        {"refused", 200, v6, "",
         "http://127.0.0.1:" + std::to_string(test::refusedPort()) + "/content/", "not loaded"},
        {"stalled", 200, v6, "", server.url("/stall/"), "timed out"},
    };
    for (const Case& c : cases) {
        restart();
        serve("book_1.en", c.status, c.body);
        wanted["book_1.en"] = {6, c.digest};
        if (!c.serverUrl.empty()) {
            // Done after restart(), which sets the address back to the test server, so a case with
            // its own address does not affect the next one.
            AssetBundleSettings s = manager().settings();
            s.serverUrl = c.serverUrl;
            manager().configure(s);
        }
        test::BundleEvents events;
        LogRecorder log;
        EXPECT_FALSE(load("book_1.en")) << c.label;  // the callback is not called
        ASSERT_EQ(events.count(EventNames::AssetBundleDownloadError), 1) << c.label;
        EXPECT_EQ(events.count(EventNames::AssetBundleDownloaded), 0) << c.label;
        EXPECT_EQ(events.seen.back().sender, &manager());
        EXPECT_EQ(events.seen.back().name, "book_1.en");
        EXPECT_GE(log.count(c.logged), 1) << c.label;
        EXPECT_EQ(manager().GetLoadedBundle("book_1.en"), nullptr);
        // A failed download must leave the version 5 file byte for byte as it was and must not
        // leave a file under version 6.
        EXPECT_EQ(test::readFile(kept), v5) << c.label;
        EXPECT_TRUE(cachedCopy(6).empty()) << c.label;
    }
    // The cached version still serves when the configuration asks for it again.
    restart();
    wanted["book_1.en"] = {5, ""};
    // Taken as a difference because the failing cases above have already added hits of their own.
    int before = hitCount();
    EXPECT_TRUE(load("book_1.en"));
    EXPECT_EQ(hitCount(), before);
}

TEST_F(AssetBundleManagerTest, NamesThatAreNotPlainAreRefused) {
    // The folder really holds a package x, so a refusal comes from the form of the name and not
    // from a missing file.
    test::writePackage(builtIn / "x", "x", {}, 1);
    for (const char* name : {"../x", "a/b", "/abs", "", "..", "sub/../x", "c:x"}) {
        test::BundleEvents events;
        LogRecorder log;
        EXPECT_FALSE(load(name)) << name;
        EXPECT_EQ(events.count(EventNames::AssetBundleDownloadError), 1) << name;
        EXPECT_EQ(log.count("refused the package name"), 1) << name;
    }
    EXPECT_EQ(hitCount(), 0);
}

TEST_F(AssetBundleManagerTest, ServerAddressFollowsThePlatform) {
    EXPECT_EQ(manager().bundleUrl("book_1.en"), server.url("/content/Windows/1.0.0/book_1.en"));
    // A code without a folder, here 5, gives an empty segment: the expected address then contains
    // /content//1.0.0/master.
    const std::pair<int, const char*> folders[] = {
        {1, "OSX"}, {8, "IOS"}, {11, "Android"}, {17, "WebGL"}, {5, ""}};
    for (auto [code, folder] : folders) {
        AssetBundleSettings s = manager().settings();
        s.platformCode = code;
        manager().configure(s);
        EXPECT_EQ(manager().bundleUrl("master"),
                  server.url("/content/" + std::string(folder) + "/1.0.0/master"));
    }
}

TEST_F(AssetBundleManagerTest, APackageHoldingAnotherNameIsNotUsed) {
    // The file is called book_2.en but the name written inside it is "master". The manager
    // compares the two and drops the package when they differ.
    test::writePackage(builtIn / "book_2.en", "master", {}, 1);
    LogRecorder log;
    EXPECT_FALSE(load("book_2.en"));
    EXPECT_EQ(log.count("holds the package \"master\""), 1);
}

TEST_F(AssetBundleManagerTest, RequestsForTheSamePackageAreNotMerged) {
    serve("book_1.en", 200, v5);
    test::BundleEvents events;
    int answered = 0;
    // Both requests are made before any frame runs, so the name stands twice in LoadingBundles.
    // Each request gets its own callback and its own Downloaded event, yet LoadedBundles ends with
    // a single entry.
    manager().LoadAssetBundle("book_1.en", [&](const std::shared_ptr<Package>&) { ++answered; });
    manager().LoadAssetBundle("book_1.en", [&](const std::shared_ptr<Package>&) { ++answered; });
    EXPECT_EQ(manager().LoadingBundles().size(), 2u);
    ASSERT_TRUE(test::runUntil(*engine, [&] { return answered == 2; }));
    EXPECT_EQ(events.count(EventNames::AssetBundleDownloaded), 2);
    EXPECT_TRUE(manager().LoadingBundles().empty());
    EXPECT_EQ(manager().LoadedBundles().size(), 1u);
}

TEST_F(AssetBundleManagerTest, SecondManagerGivesWay) {
    AssetBundleManager& first = manager();
    Node& other = engine->scenes().activeScene().createNode("another");
    other.addComponent<AssetBundleManager>();
    // After this frame the whole node of the second manager is gone, not just its component, and
    // the first manager is still the instance.
    engine->runFrame();
    EXPECT_EQ(AssetBundleManager::instance(), &first);
    EXPECT_EQ(first.node().name(), "AssetBundleManager");
    EXPECT_EQ(engine->scenes().activeScene().find("another"), nullptr);
}

}  // namespace
}  // namespace sl
