#pragma once
// The desktop analytics sink: one JSON object per line, appended to a file in the user data
// folder, written through at once so a killed process loses nothing:
//   {"time":"2025-06-15T15:06:40Z","event":"purchase","parameters":{"product":"5keys.mirel.iap"}}
#include <cstdio>
#include <filesystem>

#include "platform/services/Analytics.h"

namespace sl {

class JsonLinesAnalytics final : public AnalyticsSink {
  public:
    // Opens (or creates) the file for appending; a file that cannot be opened is logged once
    // and the events are dropped.
    explicit JsonLinesAnalytics(const std::filesystem::path& file);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void logEvent(std::string_view name, const AnalyticsParameters& parameters) override;

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace sl
