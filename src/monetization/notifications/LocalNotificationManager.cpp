/*
 * Two flows meet here. Scheduling reads the saved book, chapter and key timer, chooses texts and
 * hands them to the device's module under fixed ids, which cancelling works out again. Showing
 * takes reminders that are already due into a queue, and the frame update passes them to the
 * scene's toast one at a time, remembering the label's font size whenever it had to be shrunk.
 */
#include "monetization/notifications/LocalNotificationManager.h"

#include <charconv>
#include <random>

#include "content/LocalizationManager.h"
#include "monetization/notifications/NotificationData.h"
#include "monetization/notifications/NotificationModule.h"
#include "platform/core/Log.h"
#include "platform/richtext/RichTextLabel.h"
#include "screens/ToastText.h"
#include "text/markup/TextFit.h"
#include "platform/json/JsonReader.h"
#include "platform/package/BuiltInResources.h"
#include "state/GameDataKeys.h"
#include "story/data/GamePlayerStore.h"

namespace sl {
namespace {

using K = GameDataKeys;

// The generator is seeded once, at the first call. The count must be at least 1, since 0 would
// wrap count - 1 round to the largest value.
std::size_t uniformPick(std::size_t count) {
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

std::optional<NotificationData> readReminders() {
    auto text = BuiltInResources::shared().loadText(LocalNotificationManager::reminderFile);
    if (!text) return std::nullopt;
    auto data = json::read<NotificationData>(*text);
    // An unreadable file is logged while an absent one is not; both give the caller nothing to
    // schedule from.
    if (!data) {
        logWarning("LocalNotificationManager: {} cannot be read: {}",
                   LocalNotificationManager::reminderFile, data.error());
        return std::nullopt;
    }
    return std::move(*data);
}

}  // namespace

LocalNotificationManager& LocalNotificationManager::getInstance() {
    if (LocalNotificationManager* existing = instance()) return *existing;
    Node& node = Engine::current().scenes().activeScene().createNode("LocalNotificationManager");
    return node.addComponent<LocalNotificationManager>();
}

void LocalNotificationManager::awake() {
    // An instance that does not win the claim stops here and gets no defaults.
    if (!claimInstance()) return;
    // Defaults fill only what is still empty, so a function set beforehand is kept.
    if (!pick) pick = uniformPick;
    if (!localized)
        localized = [](std::string_view key) {
            return LocalizationManager::Instance().GetLocalizedValue(key);
        };
}

void LocalNotificationManager::showDue(const std::vector<ScheduledNotification>& due) {
    for (const ScheduledNotification& reminder : due) {
        logInfo("Reminder: {} — {}", reminder.title, reminder.content);
        // A reminder with neither title nor text is logged but not queued, as its toast would be
        // blank. Such entries can come from a chapter that has no texts.
        if (!reminder.title.empty() || !reminder.content.empty()) dueToShow_.push_back(reminder);
    }
}

void LocalNotificationManager::update() {
    ToastText* toast = ToastText::Instance();
    // While a hide is pending the toast counts as busy, so both the queue and the font size wait.
    if (!toast || toast->hidePending()) return;
    RichTextLabel* label = toast->label;
    // Restored before the next reminder is measured, or each one would start from the size the
    // last was shrunk to. Zero means there is nothing to restore.
    if (label && toastFontSize_ > 0) {
        label->setFontSize(toastFontSize_);
        toastFontSize_ = 0;
    }
    if (dueToShow_.empty()) return;
    ScheduledNotification reminder = std::move(dueToShow_.front());
    dueToShow_.pop_front();
    // With title A and content B the toast reads "<b>A</b>", a line break, then B. If one is empty
    // the other stands alone, without bold.
    std::string text = reminder.title.empty() ? reminder.content
                       : reminder.content.empty()
                           ? reminder.title
                           : "<b>" + reminder.title + "</b>\n" + reminder.content;
    // The text goes in first, because the fitting below measures the label with it. Without a
    // label the toast is shown as it is.
    toast->ShowText(text);
    if (!label) return;
    // A reminder is longer than the toasts the game writes: smaller, until its toast goes.
    float base = label->settings().fontSize;
    if (TextFit::shrinkToHeight(*label, base, label->node().size().y) < base)
        toastFontSize_ = base;
}

bool LocalNotificationManager::add(int32_t delay, const std::string& title,
                                   const std::string& text, const std::string& image,
                                   int32_t id) {
    // Having no module is a normal state, so it gives false without a log line; a module that
    // refuses is logged.
    if (!module) return false;
    Status added = module->Add(delay, title, text, image, id);
    if (!added) logError("LocalNotificationManager: notification {} not scheduled: {}", id,
                         added.error());
    return static_cast<bool>(added);
}

void LocalNotificationManager::createLocalNotification() {
    ComeBackNotification();
    FreeKeyNotification();
}

void LocalNotificationManager::ComeBackNotification() {
    std::string book = GamePlayerStore::loadCustomPlayerData(K::GAME_DATA_CURRENT_BOOK_KEY, "-1");
    std::string chapter = GamePlayerStore::loadCustomPlayerData(K::GAME_DATA_CURRENT_CHAPTER_KEY, "-1");
    std::optional<NotificationData> reminders = readReminders();
    if (!reminders) return;
    // Each repetition picks its own reminder; a chapter without any keeps the texts empty.
    std::string title, content, image;
    // With the default settings the first round is due after 86400 seconds under id 100, the
    // second after 172800 seconds under id 200.
    for (int32_t b = 1; b <= localPushMaxTime; ++b) {
        for (const BookList& bookList : reminders->book_list) {
            if (bookList.book_id != book) continue;
            for (const ChapterList& chapterList : bookList.chapter_list) {
                const auto& messages = chapterList.notification_message_list;
                // An empty list is skipped because pick needs at least one entry. The search does
                // not stop at a match, so if several entries fit, the last one sets the texts.
                if (chapterList.chapter_id != chapter || messages.empty()) continue;
                std::size_t index = pick(messages.size());
                // Overwritten in each round, so the index left in the store belongs to the last
                // pick made.
                GamePlayerStore::saveCustomPlayerData(K::GAME_DATA_NOTIFICATION_INDEX_KEY, std::to_string(index));
                title = messages[index].title;
                content = messages[index].content;
                image = messages[index].image_name;
            }
        }
        // A failing module ends the scheduling.
        if (!add(b * localPushTimer, title, content, image, b * comeBackIDStep)) return;
    }
}

void LocalNotificationManager::FreeKeyNotification() {
    std::string text = GamePlayerStore::loadCustomPlayerData(K::GAME_DATA_FREE_KEY_PUSH_TIMER_KEY, "-1");
    int64_t seconds = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number of zero or more: "3600" passes, while "3600s", an empty text
    // and the "-1" used when nothing is saved schedule nothing.
    if (ec != std::errc() || end != text.data() + text.size() || seconds < 0) return;
    // Capped because the module takes a 32-bit delay; a bare cast could turn a very large value
    // negative.
    add(static_cast<int32_t>(std::min<int64_t>(seconds, INT32_MAX)),
        localized("main_heartRefill_title"), localized("main_heartRefill_msg"), "icon",
        freeKeyNotificationID);
}

void LocalNotificationManager::cancelLocalNotification() {
    if (!module) return;
    // A reminder the device would still show is worth a line; the others are cancelled anyway.
    auto cancel = [this](int32_t id) {
        if (Status cancelled = module->Cancel(id); !cancelled)
            logWarning("LocalNotificationManager: notification {} not cancelled: {}", id,
                       cancelled.error());
    };
    // Works out the ids again: 100 and 200 by default, then 50, which no multiple of 100 equals.
    // Were localPushMaxTime lowered after scheduling, the higher ids would not be cancelled.
    for (int32_t b = 1; b <= localPushMaxTime; ++b) cancel(b * comeBackIDStep);
    cancel(freeKeyNotificationID);
}

}  // namespace sl
