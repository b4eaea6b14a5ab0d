#pragma once
// One client connection, driven by events on its own strand: wait idle for a request, read its
// head and body under one deadline, hand it to the server, write the answer, and again for the
// next request on a kept-alive connection (pipelined requests wait in the read buffer). A slow
// or silent client costs a timer, never a thread.
#include "backend/http/HttpTypes.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>

#include <chrono>
#include <memory>
#include <optional>

namespace sl::backend {

class HttpSession;

// What a session needs from its server.
class HttpSessionHost {
  public:
    virtual ~HttpSessionHost() = default;
    virtual const HttpOptions& options() const = 0;
    virtual bool stopping() const = 0;
    virtual void setIdle(const HttpSession* session, bool idle) = 0;
    virtual void forget(const HttpSession* session) = 0;
    // Answers the request, now or later, on any thread, through `done`.
    virtual void answer(const HttpRequest& request, std::function<void(HttpAnswer)> done) = 0;
    virtual void logAccess(const HttpRequest& request, const HttpAnswer& answer,
                           std::string_view remote, std::chrono::microseconds took) = 0;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    HttpSession(boost::asio::ip::tcp::socket socket, HttpSessionHost& host);
    ~HttpSession();

    void start();
    // Both safe from any thread.
    void close();
    // Closes the connection when it waits idle; otherwise its request in flight is answered
    // and the connection closed after it.
    void closeWhenIdle();

  private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void waitForRequest();
    void readHead();
    void afterHead(boost::beast::error_code ec);
    void readBody();
    void afterBody(boost::beast::error_code ec);
    void refuse(boost::beast::error_code ec);
    void dispatch(HttpRequest request);
    void write(HttpAnswer answer, bool keepAlive);
    void lingerThenClose();
    void shutdown();

    HttpSessionHost& host_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    boost::beast::http::response<boost::beast::http::empty_body> continue_;
    std::string remote_;
    std::chrono::steady_clock::time_point requestStart_;
    bool idle_ = false;
    bool closed_ = false;
};

}  // namespace sl::backend
