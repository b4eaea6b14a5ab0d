#pragma once
// Come-back reminders when the player leaves the game: `localPushMaxTime` reminders, one
// every `localPushTimer` seconds, each teasing the chapter being read with one of its texts
// from the built-in reminder file; and a reminder when the daily key gift is back. All are
// cancelled when the player returns. One instance for the whole run.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "monetization/notifications/NotificationModule.h"
#include "platform/core/Singleton.h"

namespace sl {

struct NotificationData;

class LocalNotificationManager : public PersistentSingleton<LocalNotificationManager> {
  public:
    static constexpr const char* reminderFile = "notification/notification_en";
    static constexpr int32_t freeKeyNotificationID = 50;
    static constexpr int32_t comeBackIDStep = 100;

    // The instance; made on a persistent node "LocalNotificationManager" when there is none.
    static LocalNotificationManager& getInstance();

    // --- settings ---
    NotificationModule* module = nullptr;  // the device's; without one nothing is scheduled
    int32_t localPushTimer = 86400;
    int32_t localPushMaxTime = 2;
    // Picks an index in [0, count) (uniform by default).
    std::function<std::size_t(std::size_t count)> pick;
    // A system text by key (the localization's by default).
    std::function<std::string(std::string_view key)> localized;

    void createLocalNotification();
    void cancelLocalNotification();
    void ComeBackNotification();
    void FreeKeyNotification();
    // The phone platform without a module of its own: nothing.
    void ScheduleNotificationForiOSWithMessage(std::string_view, int32_t) {}

    // Reminders that fell due while the game was closed (where the device could not show
    // them): each is shown in turn as a toast of the scene on screen, as soon as one is free.
    void showDue(const std::vector<ScheduledNotification>& due);
    std::size_t dueToShow() const { return dueToShow_.size(); }

  protected:
    void awake() override;
    void update() override;

  private:
    bool add(int32_t delay, const std::string& title, const std::string& text,
             const std::string& image, int32_t id);

    std::deque<ScheduledNotification> dueToShow_;
    float toastFontSize_ = 0;  // the toast's own size while one of ours is set smaller
};

}  // namespace sl
