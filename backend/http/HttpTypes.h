#pragma once
// What travels between the HTTP connections and the routes: the request as Beast read it, the
// answer as the routes made it, and the server's limits.
#include "backend/content/ContentLibrary.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sl::backend {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

struct HttpAnswer {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    // A package is sent from the shared cache, never copied; `body` is then empty.
    std::shared_ptr<const PackageFile> file;
    std::vector<std::pair<std::string, std::string>> headers;  // more than the usual ones

    std::size_t size() const { return file ? file->bytes.size() : body.size(); }
};

// A JSON answer of the game's endpoints (or a refusal in the same form).
template <class Reply>
HttpAnswer jsonAnswer(Reply reply) {
    return {reply.status, "application/json; charset=utf-8", std::move(reply.body), nullptr, {}};
}

struct HttpOptions {
    std::string bind = "127.0.0.1";
    int port = 8080;   // 0: any free port
    int threads = 0;   // network threads; 0: one per core
    int workers = 64;  // threads that run game requests, which wait on the database
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeadBytes = 16 * 1024;
    int maxConnections = 10000;  // at the cap the oldest idle connection is closed
    std::chrono::milliseconds requestTimeout{10000};  // a whole request, head and body
    std::chrono::milliseconds idleTimeout{30000};     // a kept-alive connection between requests
    std::chrono::milliseconds writeTimeout{10000};    // an answer to a client that reads slowly
    std::chrono::milliseconds stopGrace{3000};        // requests in flight when stopping
    std::string accessLogPath;                        // "" for none, "-" for standard error
    std::string webDir;  // the game's browser build served at "/", or "" for none
};

}  // namespace sl::backend
