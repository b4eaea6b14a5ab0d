#pragma once
// The platform log: information, warning and error as plain text. Messages carry the fixed
// prefixes their callers choose ("APicaller : ...", "Resourse Not Found! Type:").
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

enum class LogLevel { info, warning, error };

void logMessage(LogLevel level, std::string_view text);

template <class... A>
void logInfo(fmt::format_string<A...> f, A&&... args) {
    logMessage(LogLevel::info, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void logWarning(fmt::format_string<A...> f, A&&... args) {
    logMessage(LogLevel::warning, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void logError(fmt::format_string<A...> f, A&&... args) {
    logMessage(LogLevel::error, fmt::format(f, std::forward<A>(args)...));
}

// Removes the value of every token from a form ("token=abc&x=1"), a JSON text
// ("\"token\":\"abc\"") or a header, leaving "token=***". Every log line that can carry a
// request or a reply goes through it.
std::string redactTokens(std::string_view text);

// Sends every message to the callback as well as the console while it lives. Tests use it to
// check what was logged; the game uses it for nothing else.
class LogRecorder {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    // How many messages contain the text (at any level).
    int count(std::string_view text) const;
    void clear() { entries_.clear(); }
    friend void logMessage(LogLevel level, std::string_view text);

private:
    std::vector<Entry> entries_;
};

// Lowest level printed to the console (the recorder sees everything).
void setConsoleLogLevel(LogLevel level);

}  // namespace sl
