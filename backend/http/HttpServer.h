#pragma once
// The HTTP face of the server, event-driven on Boost.Beast: the game's endpoints as form posts
// under "/Quoria/<name>.php" (run on worker threads, since they wait on the database), content
// packages as files under "/content/<platform>/<patch>/<name>", the game's browser build at "/"
// when a folder is given for it (see WebPage.h), an access log without tokens,
// deadlines for every request and idle connection, a cap on open connections, and a stop that
// lets requests in flight finish.
#include "backend/http/AccessLog.h"
#include "backend/http/ConnectionRegistry.h"
#include "backend/http/GameApi.h"
#include "backend/http/HttpSession.h"
#include "backend/http/WebPage.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sl::backend {

class HttpServer final : private HttpSessionHost {
  public:
    HttpServer(ServerContext& context, HttpOptions options);
    ~HttpServer() override;
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening socket; answers the port (useful with port 0).
    Result<int> bind();
    // Serves until stop(); returns once every connection is closed.
    void run();
    // Safe from any thread: stops accepting, closes idle connections, lets requests in flight
    // finish within the grace period and closes what is left after it.
    void stop();

    std::size_t openConnections() { return connections_.size(); }

  private:
    const HttpOptions& options() const override { return options_; }
    bool stopping() const override { return stopping_; }
    void setIdle(const HttpSession* session, bool idle) override;
    void forget(const HttpSession* session) override;
    void answer(const HttpRequest& request, std::function<void(HttpAnswer)> done) override;
    void logAccess(const HttpRequest& request, const HttpAnswer& answer, std::string_view remote,
                   std::chrono::microseconds took) override;

    void accept();
    void admit(boost::asio::ip::tcp::socket socket);
    void beginStop();
    void finishStop();
    boost::asio::io_context& mainLoop() { return *loops_.front(); }
    HttpAnswer content(std::string_view rest);
    ApiReply handleGuarded(const std::string& endpoint, const std::string& body);

    ServerContext& ctx_;
    HttpOptions options_;
    GameApi api_;
    // One event loop per network thread: no two threads contend for one loop's queue, and a
    // connection's handlers never run at once (no strands needed).
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>
        keepRunning_;
    std::atomic<std::size_t> nextLoop_ = 0;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retryAccept_;
    boost::asio::steady_timer stopTimer_;
    boost::asio::thread_pool workers_;
    ConnectionRegistry connections_;
    std::unique_ptr<AccessLog> accessLog_;
    std::optional<WebPage> webPage_;
    std::atomic<bool> stopping_ = false;
    std::chrono::steady_clock::time_point stopDeadline_;
};

}  // namespace sl::backend
