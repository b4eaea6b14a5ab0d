/*
 * Accepts connections on the first event loop and deals them out to all loops in turn, where each
 * session reads requests and passes them to answer(). Posts to a game endpoint move to the worker
 * pool; packages, page files and refusals are answered on the session's own loop. bind() must
 * succeed before run(), which accepts only on an open socket. Accepting, its retry timer and the
 * stop steps share the first loop, so the acceptor and timers need no lock while it runs.
 */
#include "backend/http/HttpServer.h"

#include "platform/core/Log.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <thread>
#include <vector>

namespace sl::backend {
namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::string_view kApiPrefix = "/Quoria/", kApiSuffix = ".php";
constexpr std::string_view kContentPrefix = "/content/";
constexpr std::chrono::milliseconds kStopPoll{20}, kAcceptRetry{50}, kStopAfterClose{1000};

int networkThreads(const HttpOptions& options) {
    if (options.threads > 0) return options.threads;
    // hardware_concurrency() may answer 0 when the count is unknown; at least one loop must exist
    // because mainLoop() takes the first.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<std::unique_ptr<asio::io_context>> makeLoops(int count) {
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int i = 0; i < count; ++i) loops.push_back(std::make_unique<asio::io_context>(1));
    return loops;
}

// Empty parts are kept: "a//b" gives "a", "", "b", and an empty path gives one empty part. The
// views point into the caller's text.
std::vector<std::string_view> splitPath(std::string_view rest) {
    std::vector<std::string_view> parts;
    while (true) {
        size_t end = rest.find('/');
        parts.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return parts;
}

std::string_view pathOf(const HttpRequest& request) {
    std::string_view target(request.target().data(), request.target().size());
    return target.substr(0, target.find('?'));
}

// "get_token_api" for "/Quoria/get_token_api.php"; "" for any other path.
std::string_view endpointOf(std::string_view path) {
    if (!path.starts_with(kApiPrefix) || !path.ends_with(kApiSuffix)) return {};
    // The prefix ends in '/' and the suffix starts with '.', so they cannot overlap and the length
    // cannot wrap below zero; "/Quoria/.php" leaves an empty name, refused below.
    std::string_view name =
        path.substr(kApiPrefix.size(), path.size() - kApiPrefix.size() - kApiSuffix.size());
    bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    });
    return plain ? name : std::string_view{};
}

}  // namespace

// A fault inside an endpoint answers 500 to that request; the server goes on.
ApiReply HttpServer::handleGuarded(const std::string& endpoint, const std::string& body) {
    try {
        return api_.handle(endpoint, body);
    } catch (const std::exception& e) {
        logError("Request {} failed: {}", endpoint, redactTokens(e.what()));
    } catch (...) {
        logError("Request {} failed", endpoint);
    }
    return GameApi::serverError();
}

// Members are built in the order the header declares them: options_ before loops_, which reads the
// thread count, and loops_ before the acceptor and timers, which bind to its first entry.
HttpServer::HttpServer(ServerContext& context, HttpOptions options)
    : ctx_(context),
      options_(std::move(options)),
      api_(context),
      loops_(makeLoops(networkThreads(options_))),
      acceptor_(mainLoop()),
      retryAccept_(mainLoop()),
      stopTimer_(mainLoop()),
      workers_(static_cast<std::size_t>(std::max(1, options_.workers))) {
    if (!options_.accessLogPath.empty())
        accessLog_ = std::make_unique<AccessLog>(options_.accessLogPath);
    if (!options_.webDir.empty()) webPage_.emplace(options_.webDir);
}

HttpServer::~HttpServer() {
    // Queued requests use api_ and other members, so the workers must finish before any member is
    // destroyed, even if run() was never called.
    workers_.join();
}

Result<int> HttpServer::bind() {
    boost::system::error_code ec;
    auto address = asio::ip::make_address(options_.bind, ec);
    // Only a numeric address parses; a host name such as "localhost" ends here.
    if (ec) return Error{"cannot listen on " + options_.bind + ": not an address"};
    tcp::endpoint endpoint(address, static_cast<std::uint16_t>(options_.port));
    acceptor_.open(endpoint.protocol(), ec);
    // Must be set before bind() to have effect. Each step runs only if the previous one succeeded,
    // so ec keeps the first failure.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    // A wide queue: a burst of new connections must wait, not be reset.
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return Error{
            fmt::format("cannot listen on {}:{}: {}", options_.bind, options_.port, ec.message())};
    // With port 0 the system picks the port, so the real one is read back from the socket.
    options_.port = acceptor_.local_endpoint().port();
    return options_.port;
}

void HttpServer::run() {
    if (acceptor_.is_open() && !stopping_) accept();
    // Every loop runs until the stop has closed the last connection.
    for (auto& loop : loops_) keepRunning_.push_back(asio::make_work_guard(*loop));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < loops_.size(); ++i)
        threads.emplace_back([loop = loops_[i].get()] { loop->run(); });
    // The calling thread serves the first loop, which is why the extra threads start at index 1.
    mainLoop().run();
    for (auto& t : threads) t.join();
    workers_.join();
    // Answers that came back from the workers after the loops ended meet closed sockets now,
    // so no connection outlives the server.
    for (auto& loop : loops_) {
        // A loop that has run out of work stays stopped until restart(); poll() then runs what is
        // ready without waiting for more.
        loop->restart();
        loop->poll();
    }
    // Comes last because the handlers just polled may still write access entries.
    if (accessLog_) accessLog_->flush();
}

void HttpServer::stop() {
    asio::post(mainLoop(), [this] { beginStop(); });
}

void HttpServer::accept() {
    // The new socket belongs to the chosen loop, while the handler below runs on the acceptor's
    // loop. With 4 loops, accepts 0 to 3 use each once and accept 4 returns to the first.
    auto& loop = *loops_[nextLoop_++ % loops_.size()];
    acceptor_.async_accept(loop, [this](boost::system::error_code ec, tcp::socket socket) {
        if (stopping_ || ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of file descriptors, most likely: make room and try again shortly.
            if (auto oldest = connections_.takeOldestIdle()) oldest->close();
            // Retrying at once would probably fail the same way and spin; beginStop() cancels this
            // wait, which ends the chain.
            retryAccept_.expires_after(kAcceptRetry);
            retryAccept_.async_wait([this](boost::system::error_code waited) {
                if (!waited) accept();
            });
            return;
        }
        admit(std::move(socket));
        accept();
    });
}

void HttpServer::admit(tcp::socket socket) {
    if (connections_.size() >= static_cast<std::size_t>(options_.maxConnections)) {
        auto oldest = connections_.takeOldestIdle();
        if (!oldest) {
            // Every connection is busy: the newcomer is turned away, not queued unboundedly.
            boost::system::error_code ignored;
            socket.close(ignored);
            return;
        }
        oldest->close();
    }
    // HttpSessionHost is a private base, so the conversion must happen inside this class;
    // make_shared could not do it.
    HttpSessionHost& host = *this;
    auto session = std::make_shared<HttpSession>(std::move(socket), host);
    // Registered before start(), since the session may report itself idle from another thread as
    // soon as it starts.
    connections_.add(session);
    session->start();
}

void HttpServer::beginStop() {
    // A second stop changes nothing, so it cannot extend the deadline. The flag is set before the
    // sessions are told, so one that is just finishing an answer closes instead of waiting for
    // another request.
    if (stopping_.exchange(true)) return;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retryAccept_.cancel();
    for (auto& session : connections_.all()) session->closeWhenIdle();
    stopDeadline_ = std::chrono::steady_clock::now() + options_.stopGrace;
    finishStop();
}

// Polls until the last connection is gone, then lets the loops end; past the grace period
// the rest are closed.
void HttpServer::finishStop() {
    const auto now = std::chrono::steady_clock::now();
    // A connection whose request still waits on the database after its close does not hold
    // the loops: its answer would go nowhere.
    if (connections_.size() == 0 || now >= stopDeadline_ + kStopAfterClose) {
        // Without its guard a loop's run() returns once no work is left on it, which lets run() go
        // on to join the threads.
        for (auto& guard : keepRunning_) guard.reset();
        return;
    }
    // With the default grace of 3000 ms, close() is repeated at each 20 ms poll from then on,
    // harmlessly for closed sessions, and from 4000 ms the guards are released whatever remains.
    if (now >= stopDeadline_)
        for (auto& session : connections_.all()) session->close();
    stopTimer_.expires_after(kStopPoll);
    stopTimer_.async_wait([this](boost::system::error_code ec) {
        if (!ec) finishStop();
    });
}

void HttpServer::setIdle(const HttpSession* session, bool idle) {
    connections_.setIdle(session, idle);
}

void HttpServer::forget(const HttpSession* session) {
    connections_.remove(session);
}

void HttpServer::answer(const HttpRequest& request, std::function<void(HttpAnswer)> done) {
    std::string_view path = pathOf(request);
    std::string_view endpoint = endpointOf(path);
    if (request.method() == http::verb::post && !endpoint.empty()) {
        // The task takes its own copies of name and body, because the endpoint view points into
        // the request and the task runs after answer() has returned.
        asio::post(workers_,
                   [this, endpoint = std::string(endpoint), body = request.body(),
                    done = std::move(done)] { done(jsonAnswer(handleGuarded(endpoint, body))); });
        return;
    }
    if (request.method() == http::verb::get && path.starts_with(kContentPrefix))
        return done(content(path.substr(kContentPrefix.size())));
    if (request.method() == http::verb::get && webPage_) {
        auto encodings = request[http::field::accept_encoding];
        bool takesGzip = std::string_view(encodings.data(), encodings.size()).find("gzip") !=
                         std::string_view::npos;
        if (auto page = webPage_->answer(path, takesGzip)) return done(std::move(*page));
    }
    // The page's probe of its server (the browser build's reachability) asks for a head only;
    // a 404 there would be an error in every player's console every few seconds.
    if (request.method() == http::verb::head && webPage_) {
        if (auto page = webPage_->answer(path, false)) {
            page->body.clear();
            return done(std::move(*page));
        }
    }
    // Reached by unknown paths, unsupported methods and page files that do not exist.
    done(jsonAnswer(GameApi::notFound()));
}

HttpAnswer HttpServer::content(std::string_view rest) {
    auto parts = splitPath(rest);
    // "a/b/c" passes; "a/b" and "a/b/c/" do not, the latter having an empty fourth part.
    if (parts.size() != 3) return jsonAnswer(GameApi::notFound());
    auto file = ctx_.data.content().package(parts[0], parts[1], parts[2]);
    if (!file) return jsonAnswer(GameApi::notFound());
    return {200, "application/zip", {}, *file, {}};
}

void HttpServer::logAccess(const HttpRequest& request, const HttpAnswer& answer,
                           std::string_view remote, std::chrono::microseconds took) {
    if (!accessLog_) return;
    auto method = request.method_string();
    // pathOf() cuts the query string, so its parameters do not reach the log.
    accessLog_->write({remote, std::string_view(method.data(), method.size()), pathOf(request),
                       answer.status, answer.size(), took});
}

}  // namespace sl::backend
