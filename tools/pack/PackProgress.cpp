/*
 * Shows packing progress in one of two ways: a bar redrawn in place on a terminal, or a few plain
 * lines when the output goes to a file or pipe. Callers announce a stage with its total, then
 * report steps against it; each new stage replaces the previous counts.
 */
#include "tools/pack/PackProgress.h"

#include <unistd.h>

namespace sl::tools {
namespace {

class BarProgress final : public PackProgress {
  public:
    BarProgress(std::FILE* out, std::string label) : out_(out), label_(std::move(label)) {}
    void stage(const std::string& name, std::size_t total) override {
        stage_ = name;
        total_ = total;
        step(0, "");
    }
    void step(std::size_t done, const std::string& what) override {
        constexpr int width = 30;
        // A stage with nothing to do shows a full bar and avoids dividing by zero. With 5 of 12
        // done, 150 / 12 gives 12 marks, and the resize below adds 18 dashes.
        int filled = total_ ? static_cast<int>(width * done / total_) : width;
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(width, '-');
        // Long names keep their end: three dots and the last 37 bytes make 40.
        std::string shown = what.size() > 40 ? "..." + what.substr(what.size() - 37) : what;
        std::fprintf(out_, "\r\033[2K%s %s [%s] %zu/%zu %s", label_.c_str(), stage_.c_str(),
                     bar.c_str(), done, total_, shown.c_str());
        // The bar line has no newline, so a line-buffered stream would hold it back without this.
        std::fflush(out_);
    }
    void finish() override {
        std::fprintf(out_, "\r\033[2K");
        std::fflush(out_);
    }

  private:
    std::FILE* out_;
    std::string label_, stage_;
    std::size_t total_ = 0;
};

class LineProgress final : public PackProgress {
  public:
    LineProgress(std::FILE* out, std::string label) : out_(out), label_(std::move(label)) {}
    void stage(const std::string& name, std::size_t total) override {
        stage_ = name;
        total_ = total;
        lastQuarter_ = -1;
    }
    void step(std::size_t done, const std::string&) override {
        // Integer division gives 0 to 4, and a line is printed only when that changes. With a
        // total of 3, steps 1, 2 and 3 give 1, 2 and 4, so 75% never appears.
        int quarter = total_ ? static_cast<int>(4 * done / total_) : 4;
        if (quarter == lastQuarter_) return;
        lastQuarter_ = quarter;
        std::fprintf(out_, "%s: %s %zu/%zu (%d%%)\n", label_.c_str(), stage_.c_str(), done, total_,
                     quarter * 25);
    }
    void finish() override { std::fflush(out_); }

  private:
    std::FILE* out_;
    std::string label_, stage_;
    std::size_t total_ = 0;
    int lastQuarter_ = -1;
};

}  // namespace

std::unique_ptr<PackProgress> progressFor(std::FILE* out, std::string label) {
    if (isatty(fileno(out))) return std::make_unique<BarProgress>(out, std::move(label));
    return std::make_unique<LineProgress>(out, std::move(label));
}

}  // namespace sl::tools
