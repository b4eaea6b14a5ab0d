#pragma once
// The desktop's notification module: the schedule is a JSON file in the user data folder,
// written on every change; what fell due while the game was closed is handed out at the next
// start. A schedule file that cannot be read is reported once and replaced by an empty one.
#include <filesystem>
#include <functional>
#include <vector>

#include "monetization/notifications/NotificationModule.h"

namespace sl {

class DesktopNotifications : public NotificationModule {
  public:
    static constexpr const char* fileName = "notifications.json";
    using Clock = std::function<int64_t()>;  // UTC seconds now

    explicit DesktopNotifications(std::filesystem::path folder, Clock now = {});

    Status Add(int32_t delaySeconds, const std::string& title, const std::string& text,
               const std::string& imageName, int32_t id) override;
    Status Cancel(int32_t id) override;

    // The notifications due now, in order of their time, taken off the schedule.
    std::vector<ScheduledNotification> takeDue();
    const std::vector<ScheduledNotification>& schedule() const { return schedule_; }
    std::filesystem::path file() const { return folder_ / fileName; }

  private:
    void load();
    Status save() const;

    std::filesystem::path folder_;
    Clock now_;
    std::vector<ScheduledNotification> schedule_;
};

}  // namespace sl
