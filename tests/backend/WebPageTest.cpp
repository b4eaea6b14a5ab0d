// The browser build served by storyloom-server --web: which paths name files of the page,
// what each is sent as, and that the route answers next to the game's endpoints.
#include "HttpClient.h"
#include "TestServer.h"
#include "backend/http/WebPage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sl::backend::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a real page folder on disk. SetUp writes the files again for every test and
// TearDown removes the folder, so no test sees another's changes.
class WebPageFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        folder_ = fs::temp_directory_path() / ("storyloom-web-page-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "sub");
        write("storyloom.html", "<html>page</html>");
        write("storyloom.wasm", "wasm bytes");
        // The text differs from that of the plain file, so the body alone shows which of the two
        // was sent.
        write("storyloom.wasm.gz", "gzipped wasm");
        write("storyloom.data", "data");
        write(".secret", "hidden");
        write("sub/inner.js", "inner");
        // A real file beside the page folder. A path that climbed out would find it, and the test
        // would fail instead of passing because nothing was there.
        std::ofstream(folder_.parent_path() / "outside.txt") << "outside";
    }
    void TearDown() override { fs::remove_all(folder_); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    fs::path folder_;
};

// Gives an empty string when the header is absent, so an empty encoding in the cases below means
// that no Content-Encoding was sent.
std::string header(const HttpAnswer& answer, std::string_view name) {
    for (const auto& [n, v] : answer.headers)
        if (n == name) return v;
    return "";
}

TEST_F(WebPageFolder, ServesThePageFilesByNameWithTheirTypes) {
    WebPage page(folder_);
    struct Case {
        std::string path;
        bool gzip;
        std::string body, type, encoding;
    };
    // Accepting gzip changes the answer just where a .gz file lies next to the plain one. The html
    // and data files have none, so they go out as they are.
    const Case cases[] = {
        {"/", false, "<html>page</html>", "text/html; charset=utf-8", ""},
        {"/storyloom.html", true, "<html>page</html>", "text/html; charset=utf-8", ""},
        {"/storyloom.wasm", false, "wasm bytes", "application/wasm", ""},
        {"/storyloom.wasm", true, "gzipped wasm", "application/wasm", "gzip"},
        {"/storyloom.data", true, "data", "application/octet-stream", ""},
    };
    for (const Case& c : cases) {
        auto answer = page.answer(c.path, c.gzip);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, 200) << c.path;
        EXPECT_EQ(answer->body, c.body) << c.path;
        EXPECT_EQ(answer->contentType, c.type) << c.path;
        EXPECT_EQ(header(*answer, "Content-Encoding"), c.encoding) << c.path;
        EXPECT_EQ(header(*answer, "Cross-Origin-Embedder-Policy"), "require-corp") << c.path;
    }
}

TEST_F(WebPageFolder, NamesOutsideThePageAreNotFiles) {
    WebPage page(folder_);
    // Apart from the missing script, the paths try a hidden file, a subfolder and its file, ways
    // to climb out both plain and escaped, and a name without the leading slash.
    for (std::string path : {"/missing.js", "/.secret", "/sub/inner.js", "/../outside.txt",
                             "/..", "/%2e%2e/outside.txt", "storyloom.html", "/sub"})
        EXPECT_FALSE(page.answer(path, false)) << path;
}

TEST_F(WebPageFolder, TheServerAnswersThePageBesideTheGameEndpoints) {
    // The folder has to be set through the adjust callback, because the options are read when the
    // server starts.
    TestServer server(DatabaseKind::sqlite, [&](ServerOptions& o) { o.http.webDir = folder_; });
    auto page = httpExchange(server.port(), "GET", "/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<html>page</html>");
    auto head = httpExchange(server.port(), "HEAD", "/");
    // HEAD must give the status of the matching GET, but no body.
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->body, "");
    auto missing = httpExchange(server.port(), "GET", "/nothing.js");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    // With a page folder set, a POST to a game endpoint must still reach the game and not be taken
    // for a page file.
    auto token = server.post("get_token_api", {{"device_id", ""}, {"app_version", "0.1.0"},
                                               {"platform_type", "a"}, {"language_code", "en"}});
    EXPECT_EQ(token.status, 200);
}

}  // namespace
}  // namespace sl::backend::test
