/*
 * Sends one HTTP request to a server on this machine and waits for the full answer. Connect, write
 * and read are chained callbacks, and io.run() drives them to the end, so the caller sees a plain
 * blocking call. The result is empty if a step fails or time runs out, while an error status from
 * the server still counts as an answer.
 */
#include "HttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace sl::backend::test {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

std::optional<HttpResult> httpExchange(int port, const std::string& method,
                                       const std::string& target, const std::string& body,
                                       std::chrono::seconds timeout) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (method == "POST") {
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = body;
    }
    // Must follow the body, because it derives the Content-Length header from it.
    request.prepare_payload();
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> response;
    // Raises the parser's limit to 256 MiB, since larger bodies than the default allows would end
    // the read with an error.
    response.body_limit(256u << 20);
    bool answered = false;
    // Set once, so the time covers connect, write and read together.
    stream.expires_after(timeout);
    asio::ip::tcp::endpoint server(asio::ip::make_address("127.0.0.1"),
                                   static_cast<std::uint16_t>(port));
    // The callbacks refer to local variables, which stay alive because io.run() returns after the
    // last one has finished.
    stream.async_connect(server, [&](beast::error_code connected) {
        if (connected) return;
        http::async_write(stream, request, [&](beast::error_code written, std::size_t) {
            if (written) return;
            http::async_read(stream, buffer, response,
                             [&](beast::error_code read, std::size_t) { answered = !read; });
        });
    });
    io.run();
    if (!answered) return std::nullopt;
    const auto& message = response.get();
    return HttpResult{static_cast<int>(message.result_int()), message.body(),
                      std::string(message[http::field::etag])};
}

}  // namespace sl::backend::test
