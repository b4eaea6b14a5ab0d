#pragma once
// A JSON file an operator edits while the server runs. Readers get the last good version;
// at most once per interval the file's time and size are compared, and a changed file is
// read again. A file that does not parse, or that vanishes after it was read, leaves the last
// good version in place and is reported once per change; a file missing from the start gives
// the defaults.
#include "platform/core/Log.h"
#include "platform/core/Result.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

namespace sl::backend {

template <class T>
class WatchedFile {
  public:
    using Parser = std::function<Result<T>(const std::string&)>;

    WatchedFile(std::filesystem::path path, Parser parse, std::chrono::milliseconds interval)
        : path_(std::move(path)),
          parse_(std::move(parse)),
          interval_(interval),
          current_(std::make_shared<const T>()) {
        reloadIfChanged();
    }

    std::shared_ptr<const T> get() {
        std::lock_guard lock(mutex_);
        auto now = std::chrono::steady_clock::now();
        if (now - checkedAt_ >= interval_) reloadIfChanged();
        return current_;
    }

    // The last problem with the file ("" when it was read fine or is absent).
    std::string problem() {
        std::lock_guard lock(mutex_);
        return problem_;
    }

    const std::filesystem::path& path() const { return path_; }

  private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type modified{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    Stamp stampNow() const {
        std::error_code ec;
        Stamp s;
        s.modified = std::filesystem::last_write_time(path_, ec);
        if (ec) return {};
        s.size = std::filesystem::file_size(path_, ec);
        s.exists = !ec;
        return s;
    }

    void reloadIfChanged() {
        checkedAt_ = std::chrono::steady_clock::now();
        Stamp stamp = stampNow();
        if (loaded_ && stamp == stamp_) return;
        loaded_ = true;
        stamp_ = stamp;
        if (!stamp.exists && readOnce_) {
            logError("{} has vanished; keeping the last good version", path_.string());
            return;
        }
        if (!stamp.exists) {
            current_ = std::make_shared<const T>();
            problem_.clear();
            logWarning("{} not found; using the defaults", path_.string());
            return;
        }
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Result<T> parsed = parse_(text.str());
        if (!parsed) {
            problem_ = parsed.error();
            logError("{} was not loaded ({}); keeping the previous version", path_.string(),
                     problem_);
            return;
        }
        problem_.clear();
        readOnce_ = true;
        current_ = std::make_shared<const T>(std::move(*parsed));
        logInfo("Loaded {}", path_.string());
    }

    std::filesystem::path path_;
    Parser parse_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point checkedAt_{};
    bool loaded_ = false;
    bool readOnce_ = false;  // a good version came from the file itself
    Stamp stamp_;
    std::shared_ptr<const T> current_;
    std::string problem_;
};

}  // namespace sl::backend
