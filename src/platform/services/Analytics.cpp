/*
 * Keeps one process-wide sink pointer and passes each sent event straight to it, on the caller's
 * thread.
 */
#include "platform/services/Analytics.h"

#include <algorithm>

namespace sl {
namespace {
// Returns a reference so that install can assign through it. The sink is not owned: install null
// before destroying it.
AnalyticsSink*& installedSink() {
    static AnalyticsSink* sink = nullptr;
    return sink;
}
}  // namespace

namespace Analytics {
void install(AnalyticsSink* sink) {
    installedSink() = sink;
}
void send(std::string_view name, const AnalyticsParameters& parameters) {
    if (AnalyticsSink* sink = installedSink()) sink->logEvent(name, parameters);
}
}  // namespace Analytics

int MemoryAnalytics::count(std::string_view name) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
}

}  // namespace sl
