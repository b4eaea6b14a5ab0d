#pragma once
// Analytics: named events with text or integer parameters, sent to whichever sink is
// installed (a phone's SDK; on desktop the JSON-lines log, JsonLinesAnalytics.h). With no sink
// installed an event goes nowhere.
//
//     Analytics::send("eula_accept_btn");
//     Analytics::send("purchase", {{"product", "5keys.mirel.iap"}, {"book", 1}});
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sl {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t> value;
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(int64_t{v}) {}
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    virtual void logEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
};

namespace Analytics {
// The sink events go to; null: none.
void install(AnalyticsSink* sink);
void send(std::string_view name, const AnalyticsParameters& parameters = {});
}  // namespace Analytics

// Keeps the events in memory (headless runs and tests).
class MemoryAnalytics final : public AnalyticsSink {
  public:
    struct Event {
        std::string name;
        AnalyticsParameters parameters;
    };
    void logEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        events.push_back({std::string(name), parameters});
    }
    int count(std::string_view name) const;
    std::vector<Event> events;
};

}  // namespace sl
