// The storyloom-server program itself: its options, its start-up message and how it stops.
#include "HttpClient.h"
#include "PackageBuilder.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace sl::backend::test {
namespace {

const std::string kProgram = std::string(STORYLOOM_BUILD_DIR) + "/backend/storyloom-server";

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with its standard error (and output) sent to `log`.
pid_t start(const std::vector<std::string>& args, const std::filesystem::path& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, kProgram.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(rc, 0) << "cannot run " << kProgram;
    return rc == 0 ? pid : -1;
}

int exitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for "listening on http://127.0.0.1:PORT" in the log.
int waitForPort(const std::filesystem::path& log) {
    static const std::regex listening(R"(listening on http://[0-9.]+:([0-9]+))");
    for (int i = 0; i < 200; ++i) {
        std::smatch m;
        std::string text = readFile(log);
        if (std::regex_search(text, m, listening)) return std::stoi(m[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the server did not start:\n" << readFile(log);
    return 0;
}

int connectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

void sendText(int fd, const std::string& text) {
    ASSERT_EQ(send(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
}

std::string receiveAll(int fd) {
    std::string out;
    char buffer[4096];
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
        if (out.find("\r\n\r\n") != std::string::npos &&
            out.find("result_code") != std::string::npos)
            break;
    }
    return out;
}

TEST(ServerProcess, HelpNamesTheOptions) {
    TemporaryFolder folder;
    pid_t pid = start({"--help"}, folder.path() / "out.txt");
    EXPECT_EQ(exitCode(pid), 0);
    std::string help = readFile(folder.path() / "out.txt");
    for (const char* option : {"--bind", "--port", "--data", "--database", "--access-log"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(ServerProcess, ABrokenConfigurationStopsTheStartWithTheFileNamed) {
    TemporaryFolder folder;
    std::ofstream(folder.path() / "game_config.json") << R"({"chapter_price": "one"})";
    pid_t pid = start({"--data", folder.path().string(), "--port", "0"}, folder.path() / "log.txt");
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
    pid_t pid = start({"--data", folder.path().string(), "--port", "0"}, log);
    int port = waitForPort(log);
    ASSERT_GT(port, 0);
    const std::string body = "device_id=&app_version=0.1.0&platform_type=a&language_code=en";
    int fd = connectTo(port);
    sendText(fd,
             "POST /Quoria/get_token_api.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sendText(fd, body.substr(10));
    std::string answer = receiveAll(fd);
    close(fd);
    EXPECT_NE(answer.find("200 OK"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"result_code\":\"200\""), std::string::npos) << answer;
    EXPECT_EQ(exitCode(pid), 0) << readFile(log);
    EXPECT_NE(readFile(log).find("stopped"), std::string::npos);
    EXPECT_NE(readFile(folder.path() / "access.log").find("get_token_api"), std::string::npos);
}

// The sample data folder in the repository starts a server with the demo book on its shelf.
TEST(ServerProcess, TheSampleDataFolderServesTheDemoBook) {
    TemporaryFolder folder;
    std::filesystem::copy(std::string(STORYLOOM_SOURCE_DIR) + "/backend/sample-data", folder.path(),
                          std::filesystem::copy_options::recursive);
    // The build's packages/ folder: packages beside their dependency files.
    TemporaryFolder built;
    writePackage(built.path() / "book_1.en", "book_1.en",
                 {{"text", "Chapter 1", "text/Chapter 1.json", "{}", ""}});
    std::ofstream(built.path() / "book_1.en.d") << "book_1.en: sources";
    auto log = folder.path() / "log.txt";
    pid_t pid = start(
        {"--data", folder.path().string(), "--port", "0", "--packages", built.path().string()},
        log);
    int port = waitForPort(log);
    ASSERT_GT(port, 0);
    auto post = [&](const std::string& endpoint, const std::string& body) {
        auto res = httpExchange(port, "POST", "/Quoria/" + endpoint + ".php", body);
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    };
    std::string token = post("get_token_api", "device_id=").value("token", "");
    auto account = post("get_account_api", "user_id=&token=" + token);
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
    auto package = httpExchange(port, "GET", "/content/Android/1.0.0/book_1.en");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->body, readFile(built.path() / "book_1.en"));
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
