#pragma once
// Requests and replies of the HTTP client.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

namespace sl {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// Seconds; 0 turns a limit off. A stall is a transfer that moves no byte for that long.
struct HttpTimeouts {
    double connectSeconds = 10;
    double totalSeconds = 60;
    double stallSeconds = 15;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::string body;
    HttpFields headers;
    std::optional<HttpTimeouts> timeouts;  // none: the client's settings
    // When set, the body goes to this file instead of memory (large downloads).
    std::filesystem::path saveTo;
    std::uint64_t maxBodyBytes = 0;  // 0: the client's setting; a longer body fails
};

struct HttpResponse {
    long status = 0;
    std::string body;  // empty when the body went to a file
    HttpFields headers;
    std::uint64_t bodyBytes = 0;
    bool ok() const { return status >= 200 && status < 300; }
    // The first header of that name (case-insensitive), or "".
    std::string header(std::string_view name) const;
};

// A network failure (refused, time-out, stall, TLS) is an error; any HTTP status is a reply.
using HttpCallback = std::function<void(Result<HttpResponse>)>;

struct HttpHandle {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(HttpHandle, HttpHandle) = default;
};

// "a=1&b=x%20y": each name and value percent-encoded.
std::string formBody(const HttpFields& fields);
std::string urlEncode(std::string_view text);

}  // namespace sl
