#pragma once
// A one-request HTTP client for the server's tests, with a deadline for the whole exchange.
#include <chrono>
#include <optional>
#include <string>

namespace sl::backend::test {

struct HttpResult {
    int status = 0;
    std::string body;
    std::string etag;
};

// nullopt when the server did not answer in time or the connection failed.
std::optional<HttpResult> httpExchange(int port, const std::string& method,
                                       const std::string& target, const std::string& body = "",
                                       std::chrono::seconds timeout = std::chrono::seconds(30));

}  // namespace sl::backend::test
