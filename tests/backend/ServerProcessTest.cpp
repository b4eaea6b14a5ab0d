// The storyloom-server program itself: its options, its start-up message and how it stops.
#include "HttpClient.h"
#include "PackageBuilder.h"
#include "ServerProgram.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace sl::backend::test {
namespace {

// The program ends by itself after printing its help, so waiting for its exit code also ensures
// that the output file is complete when it is read.
TEST(ServerProcess, HelpNamesTheOptions) {
    TemporaryFolder folder;
    pid_t pid = startServer({"--help"}, folder.path() / "out.txt");
    EXPECT_EQ(exitCode(pid), 0);
    std::string help = readFile(folder.path() / "out.txt");
    for (const char* option : {"--bind", "--port", "--data", "--database", "--access-log"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The price is text where a number belongs. The log must name both the file and the field, and the
// exit code must be 1, so the program may neither go on with a default nor die from a signal.
TEST(ServerProcess, ABrokenConfigurationStopsTheStartWithTheFileNamed) {
    TemporaryFolder folder;
    std::ofstream(folder.path() / "game_config.json") << R"({"chapter_price": "one"})";
    pid_t pid =
        startServer({"--data", folder.path().string(), "--port", "0"}, folder.path() / "log.txt");
    EXPECT_EQ(exitCode(pid), 1);
    std::string log = readFile(folder.path() / "log.txt");
    EXPECT_NE(log.find("game_config.json"), std::string::npos) << log;
    EXPECT_NE(log.find("chapter_price"), std::string::npos) << log;
}

// SIGTERM while a request is half received: the request is still answered, then the program
// exits with 0.
TEST(ServerProcess, SigtermFinishesTheRequestInFlightAndExitsCleanly) {
    TemporaryFolder folder;
    auto log = folder.path() / "log.txt";
    pid_t pid = startServer({"--data", folder.path().string(), "--port", "0"}, log);
    int port = waitForPort(log);
    ASSERT_GT(port, 0);
    // Its first 10 bytes are exactly "device_id=", the part sent before the signal; the rest
    // follows afterwards.
    const std::string body = "device_id=&app_version=0.1.0&platform_type=a&language_code=en";
    int fd = connectTo(port);
    // Content-Length announces the full body while only 10 bytes of it are sent, so the server has
    // complete headers and must wait for more.
    ASSERT_TRUE(sendText(fd,
                         "POST /Quoria/get_token_api.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 10)));
    // Gives the server time to accept the connection and read the first part. A signal that came
    // earlier could find no request in flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    // Lets the signal take effect before the body is completed; without this pause the request
    // might finish before the shutdown begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(sendText(fd, body.substr(10)));
    std::string answer = receiveAnswer(fd);
    close(fd);
    EXPECT_NE(answer.find("200 OK"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"result_code\":\"200\""), std::string::npos) << answer;
    EXPECT_EQ(exitCode(pid), 0) << readFile(log);
    // Read after exitCode has waited for the process, so the log holds its last lines. The access
    // log is found in the data folder although no option named a place for it.
    EXPECT_NE(readFile(log).find("stopped"), std::string::npos);
    EXPECT_NE(readFile(folder.path() / "access.log").find("get_token_api"), std::string::npos);
}

// The sample data folder in the repository starts a server with the demo book on its shelf.
TEST(ServerProcess, TheSampleDataFolderServesTheDemoBook) {
    // The sample is copied because the server writes into its data folder, the access log for one,
    // and the repository's own files should stay as they are.
    TemporaryFolder folder;
    std::filesystem::copy(std::string(STORYLOOM_SOURCE_DIR) + "/backend/sample-data", folder.path(),
                          std::filesystem::copy_options::recursive);
    // The build's packages/ folder: packages beside their dependency files.
    TemporaryFolder built;
    writePackage(built.path() / "book_1.en", "book_1.en",
                 {{"text", "Chapter 1", "text/Chapter 1.json", "{}", ""}});
    // Only the package may be offered to clients: the check for exactly one entry in
    // asset_bundle_data fails if this dependency file is listed too.
    std::ofstream(built.path() / "book_1.en.d") << "book_1.en: sources";
    auto log = folder.path() / "log.txt";
    pid_t pid = startServer(
        {"--data", folder.path().string(), "--port", "0", "--packages", built.path().string()},
        log);
    int port = waitForPort(log);
    ASSERT_GT(port, 0);
    // Gives null when no answer comes and a discarded value when the body is not JSON.
    auto post = [&](const std::string& endpoint, const std::string& body) {
        auto res = httpExchange(port, "POST", "/Quoria/" + endpoint + ".php", body);
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    };
    std::string token = post("get_token_api", "device_id=").value("token", "");
    auto account = post("get_account_api", "user_id=&token=" + token);
    // The common start of the later request bodies. The values are joined in without URL encoding,
    // so this relies on the user id and token needing none.
    std::string auth = "user_id=" + account.value("user_id", "") + "&token=" + token;
    auto shelf = post("get_book_list_api", auth);
    const auto& book = shelf["category_list"][0]["book_list"][0];
    EXPECT_EQ(book["book_id"], 1);
    EXPECT_EQ(book["released_chapter"], 3);
    auto config = post("game_config_api", auth + "&platform_type=a");
    EXPECT_EQ(config["result_code"], "200");
    EXPECT_EQ(config["patch_version"], "1.0.0");
    ASSERT_EQ(config["asset_bundle_data"].size(), 1u) << config.dump();
    EXPECT_EQ(config["asset_bundle_data"][0]["asset_name"], "book_1.en");
    // The path combines the patch version and asset name checked above. The bytes received must
    // equal the file in the packages folder, which was never copied into the data folder by the
    // test.
    auto package = httpExchange(port, "GET", "/content/Android/1.0.0/book_1.en");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->body, readFile(built.path() / "book_1.en"));
    // Chapter 3 is the last one released in the sample. The price comes from the server's own
    // configuration answer, so a new price in the sample data does not break this step.
    auto start =
        post("update_user_action_api",
             auth + "&action_type=book_start&action_content=&book_id=1&chapter_id=3&price=" +
                 std::to_string(config.value("chapter_price", 0)));
    EXPECT_EQ(start["result_code"], "200");
    kill(pid, SIGTERM);
    EXPECT_EQ(exitCode(pid), 0) << readFile(log);
}

}  // namespace
}  // namespace sl::backend::test
