#pragma once
// Looks at a file twice a second and calls back when it changed (its time or size), so that the
// play mode reloads a chapter its author saved.
#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/core/Component.h"

namespace sl {

class ChapterWatcher : public Component {
  public:
    static constexpr double pollInterval = 0.5;

    // Settings.
    std::filesystem::path file;
    std::function<void()> onChange;

  protected:
    void start() override;
    void update() override;

  private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampNow() const;

    Stamp seen_;
    double nextLook_ = 0;
};

}  // namespace sl
