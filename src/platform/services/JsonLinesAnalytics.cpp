/*
 * Turns each event into a JSON object with a UTC time, a name and a parameter object, and appends
 * it as one line to a file held open for the sink's whole life.
 */
#include "platform/services/JsonLinesAnalytics.h"

#include <nlohmann/json.hpp>

#include <fmt/chrono.h>

#include <chrono>

#include "platform/core/Log.h"

namespace sl {

JsonLinesAnalytics::JsonLinesAnalytics(const std::filesystem::path& file) {
    // The error is not looked at here: if the folder is missing after this, opening the file fails
    // and is logged.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    file_ = std::fopen(file.c_str(), "a");
    if (!file_) logError("Analytics : cannot open {}", file.string());
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::logEvent(std::string_view name, const AnalyticsParameters& parameters) {
    if (!file_) return;
    // Starts as an object so that an event without parameters writes {} and not null.
    nlohmann::json params = nlohmann::json::object();
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    // Cut to whole seconds, because the formatter would otherwise print fractions for %S.
    auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    nlohmann::json line = {{"time", fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", now)},
                           {"event", std::string(name)},
                           {"parameters", std::move(params)}};
    // The -1 keeps the object on one line, and line breaks inside strings are escaped. Invalid
    // UTF-8 is replaced, where the default handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace sl
