#include "backend/http/HttpServer.h"

#include "backend/http/ApiJson.h"
#include "platform/core/Log.h"

#include <httplib.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <sys/socket.h>

#include <chrono>

namespace sl::backend {
namespace {

const char* kJson = "application/json; charset=utf-8";

// httplib listens with a backlog of 5: a burst of new connections overflows it and the kernel
// resets some of them. The listening socket is reachable from a subclass, and listening again
// on it only widens the queue.
class ListeningServer : public httplib::Server {
  public:
    bool widenBacklog(int backlog) { return ::listen(svr_sock_, backlog) == 0; }
};

constexpr int kListenBacklog = 1024;

// When the request on this worker thread started, for the access log.
thread_local std::chrono::steady_clock::time_point requestStart;

std::vector<std::string> splitPath(const std::string& rest) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = rest.find('/', start);
        parts.push_back(rest.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

// One line per request: who, what, the answer and how long it took. Paths only: bodies and
// query strings can carry tokens and are never written.
class HttpServer::AccessLog {
  public:
    explicit AccessLog(const std::string& path) {
        if (path == "-")
            logger_ = std::make_shared<spdlog::logger>(
                "access", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        else
            logger_ = std::make_shared<spdlog::logger>(
                "access", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path));
        logger_->set_pattern("%Y-%m-%dT%H:%M:%S.%e %v");
        logger_->flush_on(spdlog::level::info);  // a tailing operator sees each line at once
    }
    ~AccessLog() { logger_->flush(); }

    void write(const httplib::Request& req, const httplib::Response& res) {
        auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - requestStart)
                          .count();
        // A package is sent by a provider: its size is the content length, not the body's.
        size_t bytes = res.body.empty() ? res.content_length_ : res.body.size();
        logger_->info("{}",
                      redactTokens(fmt::format("{} {} {} {} {} {}us", req.remote_addr, req.method,
                                               req.path, res.status, bytes, micros)));
    }

    void flush() { logger_->flush(); }

  private:
    std::shared_ptr<spdlog::logger> logger_;
};

HttpServer::HttpServer(ServerContext& context, HttpOptions options)
    : ctx_(context),
      options_(std::move(options)),
      api_(context),
      server_(std::make_unique<ListeningServer>()) {
    if (!options_.accessLogPath.empty())
        accessLog_ = std::make_unique<AccessLog>(options_.accessLogPath);
    const size_t threads = static_cast<size_t>(std::max(4, options_.threads));
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Without these, keep-alive requests wait on Nagle and connections close every 5 requests.
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(1000000);
    server_->set_keep_alive_timeout(5);
    server_->set_read_timeout(10);
    server_->set_write_timeout(10);
    server_->set_payload_max_length(options_.maxBodyBytes);
    routes();
}

HttpServer::~HttpServer() = default;

void HttpServer::routes() {
    server_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->Post(R"(/Quoria/([A-Za-z_]+)\.php)",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      ApiReply reply = api_.handle(req.matches[1].str(), req.body);
                      res.status = reply.status;
                      res.set_content(std::move(reply.body), kJson);
                  });
    server_->Get(R"(/content/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        auto file = findPackage(req.matches[1].str());
        if (!file) {
            res.status = 404;
            res.set_content(GameApi::notFound().body, kJson);
            return;
        }
        res.set_header("ETag", "\"" + file->sha256 + "\"");
        // The bytes are shared with the cache, never copied for a download.
        res.set_content_provider(file->bytes.size(), "application/zip",
                                 [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(file->bytes.data() + offset, length);
                                 });
    });
    // Unknown paths, oversized bodies and requests httplib could not read get a JSON answer.
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        ApiReply reply = res.status == 413   ? GameApi::tooLarge()
                         : res.status == 404 ? GameApi::notFound()
                                             : GameApi::badRequest("The request cannot be read");
        res.set_content(reply.body, kJson);
    });
    server_->set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown";
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            logError("Request {} failed: {}", req.path, redactTokens(what));
            res.status = 500;
            res.set_content(
                dumpJson(resultJson("The server could not complete the request", "500")), kJson);
        });
    if (accessLog_)
        server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            accessLog_->write(req, res);
        });
}

std::shared_ptr<const PackageFile> HttpServer::findPackage(const std::string& rest) {
    auto parts = splitPath(rest);
    if (parts.size() != 3) return nullptr;
    auto file = ctx_.data.content().package(parts[0], parts[1], parts[2]);
    return file ? *file : nullptr;
}

Result<int> HttpServer::bind() {
    if (options_.port == 0) {
        int port = server_->bind_to_any_port(options_.bind);
        if (port <= 0) return Error{"cannot listen on " + options_.bind};
        options_.port = port;
    } else if (!server_->bind_to_port(options_.bind, options_.port)) {
        return Error{fmt::format("cannot listen on {}:{}", options_.bind, options_.port)};
    }
    if (!static_cast<ListeningServer&>(*server_).widenBacklog(kListenBacklog))
        logWarning("The connection queue could not be widened; bursts may be refused");
    return options_.port;
}

void HttpServer::run() {
    server_->listen_after_bind();
    if (accessLog_) accessLog_->flush();
}

void HttpServer::stop() {
    server_->stop();
}

}  // namespace sl::backend
