/*
 * Writes one line per request through a spdlog logger with a single sink, standard error or a
 * file, and lets the pattern put the time in front.
 */
#include "backend/http/AccessLog.h"

#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace sl::backend {

AccessLog::AccessLog(const std::string& path) {
    if (path == "-")
        logger_ = std::make_shared<spdlog::logger>(
            "access", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    else
        logger_ = std::make_shared<spdlog::logger>(
            "access", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path));
    logger_->set_pattern("%Y-%m-%dT%H:%M:%S.%e %v");
    logger_->flush_on(spdlog::level::info);  // a tailing operator sees each line at once
}

AccessLog::~AccessLog() {
    logger_->flush();
}

void AccessLog::write(const AccessRecord& r) {
    // Redaction runs over the finished line, so it covers every field. The text is passed as an
    // argument, so braces in a path are not read as a format.
    logger_->info("{}", redactTokens(fmt::format("{} {} {} {} {} {}us", r.remote, r.method, r.path,
                                                 r.status, r.bytes, r.took.count())));
}

void AccessLog::flush() {
    logger_->flush();
}

}  // namespace sl::backend
