/*
 * Prints each message through one console logger on standard error and copies it to every living
 * recorder. The logger and the recorder list are function-local statics built on first use, so
 * they also work during the start-up of other statics. The console level limits only what is
 * printed. Token redaction is a separate pass over text: logMessage does not apply it, so callers
 * run it before they log.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>

namespace sl {
namespace {

spdlog::logger& consoleLogger() {
    // spdlog refuses a second logger with the same name, so creation must happen only once; the
    // static gives that.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("storyloom");
        l->set_pattern("[%l] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}

std::vector<LogRecorder*>& recorders() {
    static std::vector<LogRecorder*> list;
    return list;
}

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
        case LogLevel::info: return spdlog::level::info;
        case LogLevel::warning: return spdlog::level::warn;
        case LogLevel::error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

// Where a token's value ends: at a form separator, a quote or white space.
size_t valueEnd(std::string_view text, size_t from) {
    size_t i = from;
    // A comma or closing brace also ends the value, so in {"token":12} only 12 is replaced.
    while (i < text.size() && text[i] != '&' && text[i] != '"' && text[i] != '\'' &&
           text[i] != ' ' && text[i] != ',' && text[i] != '\n' && text[i] != '}')
        ++i;
    return i;
}

}  // namespace

void logMessage(LogLevel level, std::string_view text) {
    consoleLogger().log(toSpd(level), "{}", text);
    for (LogRecorder* r : recorders()) r->entries_.push_back({level, std::string(text)});
}

// Copies the text piece by piece. For "token=abc&x=1" the value runs from 6 to 9, so "token=" and
// the stars are written, and the rest, "&x=1", is copied after the loop.
std::string redactTokens(std::string_view text) {
    static constexpr std::string_view key = "token";
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t k = text.find(key, i);
        if (k == std::string_view::npos) break;
        size_t after = k + key.size();
        // Skip a closing quote, spaces and the separator (=, :) to reach the value.
        size_t p = after;
        if (p < text.size() && text[p] == '"') ++p;
        while (p < text.size() && text[p] == ' ') ++p;
        // The word without a separator is plain text: it is copied unchanged and the search
        // resumes behind it.
        if (p >= text.size() || (text[p] != '=' && text[p] != ':')) {
            out.append(text.substr(i, after - i));
            i = after;
            continue;
        }
        ++p;
        while (p < text.size() && text[p] == ' ') ++p;
        bool quoted = p < text.size() && text[p] == '"';
        if (quoted) ++p;
        size_t end = valueEnd(text, p);
        out.append(text.substr(i, p - i));
        // An empty value stays empty instead of gaining stars.
        if (end > p) out.append("***");
        i = end;
    }
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

// The list holds this object's address, which is why recorders cannot be copied.
LogRecorder::LogRecorder() { recorders().push_back(this); }
LogRecorder::~LogRecorder() { std::erase(recorders(), this); }

int LogRecorder::count(std::string_view text) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.text.find(text) != std::string::npos;
    }));
}

void setConsoleLogLevel(LogLevel level) { consoleLogger().set_level(toSpd(level)); }

}  // namespace sl
