#pragma once
// One line per request: who, what, the answer and how long it took. Paths only: bodies and
// query strings can carry tokens and are never written.
#include <spdlog/logger.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace sl::backend {

struct AccessRecord {
    std::string_view remote;
    std::string_view method;
    std::string_view path;  // without the query string
    int status = 0;
    std::size_t bytes = 0;
    std::chrono::microseconds took{0};
};

class AccessLog {
  public:
    // `path`: a file, or "-" for standard error.
    explicit AccessLog(const std::string& path);
    ~AccessLog();

    void write(const AccessRecord& record);
    void flush();

  private:
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace sl::backend
