/*
 * Tests the download cache from request to stored file, with a loopback server that gives good,
 * broken and unfinished replies. The fixture builds two small packages in memory, serves them, and
 * loads them through a cache in a temporary folder while engine frames run. A hit counter on the
 * server and fromCache on the operation show whether a load used the network. Cached copies are
 * looked up by URL and version, and several tests then inspect the files on disk.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/net/TestHttpServer.h"
#include "platform/package/DownloadCache.h"
#include "platform/package/PackageWriter.h"
#include "platform/package/Sha256.h"
#include "platform/package/TestFiles.h"

namespace sl {
namespace {

// Writes a one-chapter package to a file and returns its bytes. The file name uses the length of
// the text, so the fixture's two texts, 16 and 33 characters long, go to src-16 and src-33.
std::string makePackage(const test::TempDir& dir, const std::string& chapterText) {
    PackageWriter w("book_1.en", 1);
    EXPECT_TRUE(
        w.add(AssetKind::text, "Chapter 1", "text/Chapter 1.json", test::bytesOf(chapterText)));
    auto file = dir / ("src-" + std::to_string(chapterText.size()));
    EXPECT_TRUE(w.write(file));
    return test::readFile(file);
}

class DownloadCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The packages must exist before the server starts, because its handlers read them from
        // another thread and serveCutOff takes its own copy of v1.
        v1 = makePackage(source, R"({"chapter_id":1})");
        v2 = makePackage(source, R"({"chapter_id":1,"min_duration":2})");
        auto& s = server.server();
        s.Get("/v1", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(v1, "application/zip");
        });
        s.Get("/v2", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(v2, "application/zip");
        });
        // Serves whatever current holds, so a test can change the content behind one URL. The
        // tests assign it only between loads, when no handler is reading it.
        s.Get("/same", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(current, "application/zip");
        });
        s.Get("/missing",
              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        // This reply is complete as HTTP but holds only half a package, so the fault shows up when
        // the package is opened. /cut instead announces the full length and drops the connection.
        s.Get("/half", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(v1.substr(0, v1.size() / 2), "application/zip");
        });
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>captive portal</html>", "text/html");
        });
        server.serveStalled("/stall");
        server.serveCutOff("/cut", v1);
        server.start();
    }

    std::shared_ptr<DownloadOperation> load(const std::string& url, std::uint32_t version,
                                            const std::string& sha = {}) {
        auto op = cache.load(url, version, sha);
        EXPECT_TRUE(test::runUntil(engine, [&] { return op->isDone(); }));
        return op;
    }

    // Packages and temporary files anywhere in the cache.
    int filesInCache() const {
        // The walk is recursive because it makes no assumption about subfolders. Each comparison
        // adds 0 or 1.
        int count = 0;
        for (auto& entry : std::filesystem::recursive_directory_iterator(cacheDir.path()))
            count += entry.path().extension() == ".zip" || entry.path().extension() == ".part";
        return count;
    }

    test::TempDir source;
    test::TempDir cacheDir;
    std::string v1, v2, current;
    // Atomic because the server's thread increments it while the test's thread reads it.
    std::atomic<int> hits{0};
    test::TestHttpServer server;
    Engine engine{Clock::fixedStep()};
    HttpClient& http = engine.service<HttpClient>();
    // Declared last so that it is destroyed first, while the client it was given still exists.
    DownloadCache cache{http, {cacheDir.path(), {2, 0, 1}, 1u << 20}};
};

TEST_F(DownloadCacheTest, SecondLoadOfTheSameVersionComesFromDisk) {
    auto first = load(server.url("/v1"), 5);
    ASSERT_TRUE(first->result()) << first->result().error();
    EXPECT_FALSE(first->fromCache());
    EXPECT_EQ(first->progress(), 1.0f);
    EXPECT_EQ(*(*first->result())->loadText("Chapter 1"), R"({"chapter_id":1})");

    // A new cache object stands for a restart of the game.
    DownloadCache again{http, cache.settings()};
    auto second = again.load(server.url("/v1"), 5);
    // No frame has run since load was called, so a copy from disk must be finished when load
    // returns.
    ASSERT_TRUE(second->isDone());
    EXPECT_TRUE(second->fromCache());
    EXPECT_TRUE(second->result());
    EXPECT_EQ(hits, 1);
}

TEST_F(DownloadCacheTest, ANewVersionDownloadsAgainAndReplacesTheOld) {
    current = v1;
    ASSERT_TRUE(load(server.url("/same"), 5)->result());
    current = v2;
    auto six = load(server.url("/same"), 6);
    ASSERT_TRUE(six->result());
    EXPECT_FALSE(six->fromCache());
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(*(*six->result())->loadText("Chapter 1"), R"({"chapter_id":1,"min_duration":2})");
    // Storing version 6 removes the file of version 5 for the same URL.
    EXPECT_TRUE(cache.cachedFile(server.url("/same"), 5).empty());
    EXPECT_FALSE(cache.cachedFile(server.url("/same"), 6).empty());
}

TEST_F(DownloadCacheTest, ExpectedDigestIsCheckedBeforeStoring) {
    const std::string url = server.url("/same");
    current = v1;
    ASSERT_TRUE(load(url, 5, sha256Hex(v1))->result());
    current = v2;
    // Version 6 announced with v1's digest: the download does not match and is thrown away.
    auto wrong = load(url, 6, sha256Hex(v1));
    ASSERT_FALSE(wrong->result());
    EXPECT_NE(wrong->result().error().find("SHA-256"), std::string::npos)
        << wrong->result().error();
    EXPECT_TRUE(cache.cachedFile(url, 6).empty());
    EXPECT_EQ(test::readFile(cache.cachedFile(url, 5)), v1);  // untouched
    // The one file is version 5, so the rejected download left neither a package nor a .part file.
    EXPECT_EQ(filesInCache(), 1);

    // The same version with another expected digest is not taken from the cache.
    current = v2;
    auto redo = load(url, 5, sha256Hex(v2));
    ASSERT_TRUE(redo->result());
    EXPECT_FALSE(redo->fromCache());
}

TEST_F(DownloadCacheTest, FailuresLeaveNothingAndKeepTheOldCopy) {
    current = v1;
    const std::string keptUrl = server.url("/same");
    ASSERT_TRUE(load(keptUrl, 1)->result());
    const std::string kept = test::readFile(cache.cachedFile(keptUrl, 1));

    // The cases cover error statuses, complete replies that are no package, broken or stalled
    // transfers and a refused connection.
    const std::pair<std::string, const char*> cases[] = {
        {server.url("/missing"), "404"},
        {server.url("/broken"), "500"},
        {server.url("/half"), "not a readable package"},
        {server.url("/text"), "not a readable package"},
        {server.url("/cut"), ""},
        {server.url("/stall"), ""},
        {"http://127.0.0.1:" + std::to_string(test::refusedPort()) + "/x", ""},
    };
    for (const auto& [url, expected] : cases) {
        // None of these URLs was loaded before, so no cached copy can hide the failure.
        auto op = load(url, 2);
        ASSERT_TRUE(op->isDone()) << url;
        ASSERT_FALSE(op->result()) << url;
        EXPECT_NE(op->result().error().find(expected), std::string::npos) << op->result().error();
        EXPECT_TRUE(cache.cachedFile(url, 2).empty()) << url;
    }
    EXPECT_EQ(filesInCache(), 1);  // no temporary file is left anywhere
    EXPECT_EQ(test::readFile(cache.cachedFile(keptUrl, 1)), kept);
}

TEST_F(DownloadCacheTest, DamagedCachedCopyIsFetchedAgain) {
    const std::string url = server.url("/v1");
    ASSERT_TRUE(load(url, 1)->result());
    // The file keeps its place and name, so the damage can only be noticed by looking at its
    // content.
    test::writeFile(cache.cachedFile(url, 1), "garbage");
    LogRecorder log;
    auto again = load(url, 1);
    ASSERT_TRUE(again->result());
    EXPECT_FALSE(again->fromCache());
    EXPECT_EQ(log.count("damaged copy"), 1);
    // One request filled the cache and the second replaced the damaged file.
    EXPECT_EQ(hits, 2);
}

TEST_F(DownloadCacheTest, ProgressRisesWhileTheBodyArrives) {
    auto op = cache.load(server.url("/stall"), 1);
    // Also stops when the operation ends, so an early failure shows at once instead of after the
    // full wait.
    ASSERT_TRUE(test::runUntil(engine, [&] { return op->progress() > 0 || op->isDone(); }));
    EXPECT_FALSE(op->isDone());
    EXPECT_GT(op->progress(), 0.0f);
    // The route sends 2 of the 1000000 bytes it announces, so progress has to lie strictly between
    // the two ends. The download is still open here; the server's destructor releases the waiting
    // handler so that its thread can be joined.
    EXPECT_LT(op->progress(), 1.0f);
}

}  // namespace
}  // namespace sl
