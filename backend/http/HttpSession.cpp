#include "backend/http/HttpSession.h"

#include "backend/http/GameApi.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/span.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace sl::backend {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::size_t kReadChunk = 4096;
constexpr std::size_t kIdleRead = 1024;  // most requests fit; a longer one reads on
constexpr std::chrono::milliseconds kLinger{1000};

template <class Body>
void setCommonHeaders(http::response<Body>& res, const HttpAnswer& answer, bool keepAlive) {
    res.set(http::field::server, "storyloom-server");
    res.set(http::field::content_type, answer.contentType);
    if (answer.file) res.set(http::field::etag, "\"" + answer.file->sha256 + "\"");
    for (const auto& [name, value] : answer.headers) res.set(name, value);
    res.keep_alive(keepAlive);
    res.content_length(answer.size());
}

}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, HttpSessionHost& host)
    : host_(host), stream_(std::move(socket)) {
    beast::error_code ec;
    auto peer = stream_.socket().remote_endpoint(ec);
    if (!ec) remote_ = peer.address().to_string();
    stream_.socket().set_option(asio::ip::tcp::no_delay(true), ec);
}

HttpSession::~HttpSession() {
    host_.forget(this);
}

void HttpSession::start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->waitForRequest(); });
}

void HttpSession::close() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] { self->shutdown(); });
}

void HttpSession::closeWhenIdle() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
        if (self->idle_) self->shutdown();
    });
}

// Between requests the connection only costs its idle deadline; the request deadline starts
// with the request's first byte.
void HttpSession::waitForRequest() {
    if (closed_) return;
    if (host_.stopping()) return shutdown();
    if (buffer_.size() > 0) return readHead();  // a pipelined request has arrived already
    idle_ = true;
    host_.setIdle(this, true);
    // An idle connection keeps no buffers of its last request.
    parser_.reset();
    buffer_.shrink_to_fit();
    stream_.expires_after(host_.options().idleTimeout);
    stream_.async_read_some(buffer_.prepare(kIdleRead),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                self->idle_ = false;
                                self->host_.setIdle(self.get(), false);
                                if (ec) return self->shutdown();
                                self->buffer_.commit(n);
                                self->readHead();
                            });
}

void HttpSession::readHead() {
    if (closed_) return;
    requestStart_ = std::chrono::steady_clock::now();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(host_.options().maxHeadBytes));
    parser_->body_limit(host_.options().maxBodyBytes);
    stream_.expires_after(host_.options().requestTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->afterHead(ec); });
}

// A client that asks first (curl does for bodies over 1 KiB) is told to go on, unless the
// head already says the body is too large.
void HttpSession::afterHead(beast::error_code ec) {
    if (ec) return refuse(ec);
    const auto& head = parser_->get();
    if (!beast::iequals(head[http::field::expect], "100-continue")) return readBody();
    continue_ = {http::status::continue_, head.version()};
    http::async_write(stream_, continue_,
                      [self = shared_from_this()](beast::error_code written, std::size_t) {
                          if (written) return self->shutdown();
                          self->readBody();
                      });
}

void HttpSession::readBody() {
    if (parser_->is_done()) return afterBody({});
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->afterBody(ec); });
}

void HttpSession::afterBody(beast::error_code ec) {
    if (ec) return refuse(ec);
    stream_.expires_never();  // the answer may wait on the database; its writing has a deadline
    dispatch(parser_->release());
}

// A request that cannot be read whole is answered when the client can still hear it, and the
// connection is closed: what follows in the stream cannot be trusted to start a request.
void HttpSession::refuse(beast::error_code ec) {
    if (ec == beast::error::timeout || ec == http::error::end_of_stream ||
        ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
        ec == asio::error::eof)
        return shutdown();
    HttpAnswer answer = ec == http::error::body_limit
                            ? jsonAnswer(GameApi::tooLarge())
                            : jsonAnswer(GameApi::badRequest("The request cannot be read"));
    // The access log names what was refused, as far as its head was read.
    HttpRequest head;
    if (parser_) head.base() = parser_->get().base();
    host_.logAccess(head, answer, remote_,
                    std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - requestStart_));
    write(std::move(answer), false);
}

void HttpSession::dispatch(HttpRequest request) {
    auto shared = std::make_shared<HttpRequest>(std::move(request));
    host_.answer(*shared, [self = shared_from_this(), shared](HttpAnswer answer) {
        asio::dispatch(self->stream_.get_executor(),
                       [self, shared, answer = std::move(answer)]() mutable {
                           const bool keepAlive = shared->keep_alive() && !self->host_.stopping();
                           auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - self->requestStart_);
                           self->host_.logAccess(*shared, answer, self->remote_, took);
                           self->write(std::move(answer), keepAlive);
                       });
    });
}

void HttpSession::write(HttpAnswer answer, bool keepAlive) {
    if (closed_) return;
    stream_.expires_after(host_.options().writeTimeout);
    auto after = [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
        if (ec) return self->shutdown();
        if (!keepAlive) return self->lingerThenClose();
        self->waitForRequest();
    };
    if (answer.file) {
        auto res = std::make_shared<http::response<http::span_body<const char>>>(
            static_cast<http::status>(answer.status), 11);
        setCommonHeaders(*res, answer, keepAlive);
        res->body() = {answer.file->bytes.data(), answer.file->bytes.size()};
        http::async_write(stream_, *res,
                          [res, file = answer.file, after](beast::error_code ec, std::size_t n) {
                              after(ec, n);
                          });
        return;
    }
    auto res = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.status), 11);
    setCommonHeaders(*res, answer, keepAlive);
    res->body() = std::move(answer.body);
    http::async_write(stream_, *res,
                      [res, after](beast::error_code ec, std::size_t n) { after(ec, n); });
}

// Closing with unread bytes (the rest of a refused body) would reset the connection and could
// discard the answer before the client reads it; so the sending side closes first and what
// still arrives is read away for a moment.
void HttpSession::lingerThenClose() {
    if (closed_) return;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLinger);
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(kReadChunk),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                if (ec) return self->shutdown();
                                self->buffer_.consume(n);
                                self->lingerThenClose();
                            });
}

void HttpSession::shutdown() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
}

}  // namespace sl::backend
