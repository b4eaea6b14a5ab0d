// The HTTP layer against clients that misbehave: idle and slow connections cost no real
// player an answer, deadlines close the slow ones, the cap makes room by closing the oldest
// idle connection, and kept-alive clients may pipeline or ask before sending a body.
#include "HttpClient.h"
#include "ServerProgram.h"
#include "TestServer.h"
#include "backend/http/OpenFileLimit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace sl::backend::test {
namespace {

using namespace std::chrono_literals;

const std::string kTokenBody = "device_id=&app_version=0.1.0&platform_type=a&language_code=en";

std::string tokenRequest(const std::string& extraHeaders = "") {
    return "POST /Quoria/get_token_api.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n" +
           extraHeaders + "Content-Length: " + std::to_string(kTokenBody.size()) + "\r\n\r\n";
}

std::vector<int> connectMany(int port, int count) {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        int fd = connectTo(port);
        EXPECT_GE(fd, 0) << "connection " << i;
        if (fd >= 0) fds.push_back(fd);
    }
    return fds;
}

void closeAll(const std::vector<int>& fds) {
    for (int fd : fds) close(fd);
}

bool realRequestAnswered(int port) {
    auto answer = httpExchange(port, "POST", "/Quoria/get_token_api.php", kTokenBody, 5s);
    return answer && answer->status == 200 &&
           answer->body.find("\"result_code\":\"200\"") != std::string::npos;
}

TEST(ServerHttp, HoldsHundredsOfIdleAndSlowConnectionsWhileServingRealRequests) {
    ASSERT_GE(raiseOpenFileLimit(4096), 1024);  // both ends of 400 connections fit even then
    TestServer server(DatabaseKind::sqlite, [](ServerOptions& o) {
        o.http.requestTimeout = 1500ms;
        o.http.idleTimeout = 60s;
    });
    auto idle = connectMany(server.port(), 250);
    auto slowHeads = connectMany(server.port(), 100);
    auto slowBodies = connectMany(server.port(), 50);
    for (int fd : slowBodies) sendText(fd, tokenRequest());  // the head whole, then the body

    // Each slow client sends a byte every 100 ms: never a whole request within the deadline.
    std::atomic<bool> dribbling = true;
    std::thread dribbler([&] {
        const std::string head = tokenRequest();
        for (size_t sent = 0; dribbling && sent < 30; ++sent) {
            for (int fd : slowHeads) sendText(fd, head.substr(sent, 1));
            for (int fd : slowBodies) sendText(fd, kTokenBody.substr(sent, 1));
            std::this_thread::sleep_for(100ms);
        }
    });
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(realRequestAnswered(server.port())) << "request " << i;
    std::this_thread::sleep_for(1500ms);  // past the request deadline
    dribbling = false;
    dribbler.join();

    int slowStillOpen = 0;
    for (int fd : slowHeads) slowStillOpen += closedByPeer(fd, 2.0) ? 0 : 1;
    for (int fd : slowBodies) slowStillOpen += closedByPeer(fd, 2.0) ? 0 : 1;
    EXPECT_EQ(slowStillOpen, 0);
    // The idle ones are within their own, longer deadline and still serve a request.
    for (int fd : {idle.front(), idle[125], idle.back()}) {
        ASSERT_TRUE(sendText(fd, tokenRequest() + kTokenBody));
        EXPECT_NE(receiveAnswer(fd).find("\"result_code\":\"200\""), std::string::npos);
    }
    closeAll(idle);
    closeAll(slowHeads);
    closeAll(slowBodies);
}

TEST(ServerHttp, AtTheCapTheOldestIdleConnectionMakesRoom) {
    TestServer server(DatabaseKind::sqlite, [](ServerOptions& o) { o.http.maxConnections = 8; });
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(connectTo(server.port()));
        std::this_thread::sleep_for(20ms);  // so the server sees them idle in this order
    }
    EXPECT_TRUE(realRequestAnswered(server.port()));
    EXPECT_TRUE(closedByPeer(idle.front(), 2.0));
    ASSERT_TRUE(sendText(idle.back(), tokenRequest() + kTokenBody));
    EXPECT_NE(receiveAnswer(idle.back()).find("\"result_code\":\"200\""), std::string::npos);
    closeAll(idle);
}

TEST(ServerHttp, PipelinedRequestsAndAClientThatAsksBeforeSendingItsBody) {
    TestServer server(DatabaseKind::sqlite);
    int fd = connectTo(server.port());
    ASSERT_TRUE(sendText(fd, tokenRequest() + kTokenBody + tokenRequest() + kTokenBody));
    std::string answers;
    for (int i = 0; i < 20 && std::count(answers.begin(), answers.end(), '}') < 2; ++i)
        answers += receiveAnswer(fd);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), '}'), 2) << answers;
    EXPECT_EQ(answers.find("HTTP/1.1 200"), 0u) << answers;
    EXPECT_NE(answers.find("HTTP/1.1 200", 10), std::string::npos) << answers;

    ASSERT_TRUE(sendText(fd, tokenRequest("Expect: 100-continue\r\n")));
    char buffer[256];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)).rfind("HTTP/1.1 100 Continue", 0), 0u);
    ASSERT_TRUE(sendText(fd, kTokenBody));
    EXPECT_NE(receiveAnswer(fd).find("\"result_code\":\"200\""), std::string::npos);
    close(fd);
}

}  // namespace
}  // namespace sl::backend::test
