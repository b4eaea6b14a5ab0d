#pragma once
// The HTTP face of the server (cpp-httplib): the game's endpoints as form posts under
// "/Quoria/<name>.php", content packages as files under "/content/<platform>/<patch>/<name>",
// an access log without tokens, and a stop that lets requests in flight finish.
#include "backend/content/ContentLibrary.h"
#include "backend/http/GameApi.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace sl::backend {

struct HttpOptions {
    std::string bind = "127.0.0.1";
    int port = 8080;    // 0: any free port
    int threads = 128;  // each keep-alive connection holds one while it is open
    size_t maxBodyBytes = 64 * 1024;
    std::string accessLogPath;  // "" for none, "-" for standard error
};

class HttpServer {
  public:
    HttpServer(ServerContext& context, HttpOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening socket; answers the port (useful with port 0).
    Result<int> bind();
    // Serves until stop(); returns after the requests in flight have been answered.
    void run();
    // Safe from any thread.
    void stop();

  private:
    void routes();
    // The package a "/content/<platform>/<patch>/<name>" path names, or null.
    std::shared_ptr<const PackageFile> findPackage(const std::string& rest);

    ServerContext& ctx_;
    HttpOptions options_;
    GameApi api_;
    std::unique_ptr<httplib::Server> server_;
    class AccessLog;
    std::unique_ptr<AccessLog> accessLog_;
};

}  // namespace sl::backend
