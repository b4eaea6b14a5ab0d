#pragma once
// The device's local notifications: add one after a delay, cancel one by id. The phone
// platforms implement it with their notification services; the desktop keeps a schedule file.
#include <cstdint>
#include <string>

#include "platform/core/Result.h"

namespace sl {

struct ScheduledNotification {
    int32_t id = 0;
    int64_t due = 0;  // UTC seconds since the epoch
    std::string title;
    std::string content;
    std::string image_name;
    template <class V>
    static void describe(V& v) {
        v("id", &ScheduledNotification::id);
        v("due", &ScheduledNotification::due);
        v("title", &ScheduledNotification::title);
        v("content", &ScheduledNotification::content);
        v("image_name", &ScheduledNotification::image_name);
    }
};

class NotificationModule {
  public:
    virtual ~NotificationModule() = default;
    // Replaces any notification with the same id.
    virtual Status Add(int32_t delaySeconds, const std::string& title, const std::string& text,
                       const std::string& imageName, int32_t id) = 0;
    virtual Status Cancel(int32_t id) = 0;
};

}  // namespace sl
