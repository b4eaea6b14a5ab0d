#include "support/FuzzCheck.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

namespace sl::fuzz {

void fail(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, condition);
    std::abort();
}

void quietLogs() {
    setConsoleLogLevel(LogLevel::error);  // makes the game's logger, so it can be found
    if (auto logger = spdlog::get("storyloom")) logger->set_level(spdlog::level::off);
}

}  // namespace sl::fuzz
