#pragma once
// Prints the benchmark runs as usual, then each mapping's throughput beside the raw parse of
// the same bytes (medians when the runs were repeated), as the mapping goals are stated.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace sl::bench {

class ParseShareReporter : public benchmark::ConsoleReporter {
  public:
    struct Mapping {
        std::string name;  // the benchmark function's name
        std::string what;  // what its timing holds
        bool hasGoal;      // the figure the 50 % goal is about
    };
    ParseShareReporter(std::string rawName, std::size_t bytes, std::vector<Mapping> mappings)
        : rawName_(std::move(rawName)), bytes_(bytes), mappings_(std::move(mappings)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Times& t = times_[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration) t.single = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                t.median = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double raw = time(rawName_);
        if (raw <= 0) return;
        const char* which = times_[rawName_].median > 0 ? "medians" : "single runs";
        std::printf("%s: %.0f MB/s (%s)\n", rawName_.c_str(), megabytes() / raw * 1e3, which);
        for (const Mapping& m : mappings_) {
            const double t = time(m.name);
            if (t <= 0) continue;
            std::printf("%s (%s): %.0f MB/s, %.0f%% of the raw DOM parse's throughput%s\n",
                        m.name.c_str(), m.what.c_str(), megabytes() / t * 1e3, 100.0 * raw / t,
                        m.hasGoal ? " (goal: 50%)" : "");
        }
    }

  private:
    struct Times {
        double single = 0;
        double median = 0;
    };
    double time(const std::string& name) {
        const Times& t = times_[name];
        return t.median > 0 ? t.median : t.single;
    }
    double megabytes() const { return static_cast<double>(bytes_) / 1e6; }

    std::string rawName_;
    std::size_t bytes_;
    std::vector<Mapping> mappings_;
    std::map<std::string, Times> times_;
};

}  // namespace sl::bench
