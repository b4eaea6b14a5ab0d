// Come-back and free-key reminders, and the desktop's schedule file.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "monetization/MonetizationStage.h"
#include "monetization/notifications/DesktopNotifications.h"
#include "monetization/notifications/LocalNotificationManager.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/richtext/RichTextLabel.h"
#include "screens/ToastText.h"
#include "support/ScreenStage.h"

namespace sl {
namespace {

using monetizationtest::Stage;

// One accepted Add call. The fields stand in the order of Add's parameters, because the recorder
// fills them by position.
struct Added {
    int32_t delay;
    std::string title, text, image;
    int32_t id;
};

// Takes the place of a platform's notification module and keeps what it accepted in call order.
// Refused calls leave no entry, so the tests count them in the log instead.
class RecordingModule : public NotificationModule {
  public:
    Status Add(int32_t delay, const std::string& title, const std::string& text,
               const std::string& image, int32_t id) override {
        // The limit is compared with the number already accepted: 0 refuses from the first call, 1
        // lets one through. A refusal adds nothing, so once the limit is reached every later Add
        // is refused too.
        if (failFrom && static_cast<int>(added.size()) >= *failFrom) return Error{"no permission"};
        added.push_back({delay, title, text, image, id});
        return success();
    }
    Status Cancel(int32_t id) override {
        if (refuseCancel) return Error{"no permission"};
        cancelled.push_back(id);
        return success();
    }
    std::vector<Added> added;
    std::vector<int32_t> cancelled;
    std::optional<int> failFrom;
    bool refuseCancel = false;
};

// The manager on a scene node, wired to the recorder. The Stage base is constructed first, so the
// engine and preference store are ready when the node is made. The node holds the component;
// `manager` is a plain pointer to it.
struct Reminders : Stage {
    Reminders() {
        Node& node = engine.scenes().activeScene().createNode("LocalNotificationManager");
        manager = &node.addComponent<LocalNotificationManager>();
        manager->module = &module;
        // Returns the key in angle brackets, so a test can see which key was asked for without
        // depending on translated texts.
        manager->localized = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    }
    // Stores the book and chapter as the player's current ones, which decide the reminder texts
    // and cover. Call it before scheduling.
    void reading(const char* book, const char* chapter) {
        GamePlayerStore::saveCustomPlayerData("GAME_DATA_CURRENT_BOOK_KEY", book);
        GamePlayerStore::saveCustomPlayerData("GAME_DATA_CURRENT_CHAPTER_KEY", chapter);
    }
    RecordingModule module;
    LocalNotificationManager* manager = nullptr;
};

TEST(LocalNotifications, NothingReadYetSchedulesTwoDailyRemindersWithEmptyTexts) {
    Reminders r;
    r.manager->createLocalNotification();
    ASSERT_EQ(r.module.added.size(), 2u) << "no gift timer stored: no free-key reminder";
    // Delays are in seconds: 86400 is one day, 172800 two.
    EXPECT_EQ(r.module.added[0].delay, 86400);
    EXPECT_EQ(r.module.added[0].id, 100);
    EXPECT_EQ(r.module.added[1].delay, 172800);
    EXPECT_EQ(r.module.added[1].id, 200);
    EXPECT_EQ(r.module.added[0].title, "");
    EXPECT_EQ(r.module.added[1].text, "");
}

TEST(LocalNotifications, EachReminderPicksItsOwnTextOfTheChapterAndTheLastPickIsStored) {
    Reminders r;
    r.reading("1", "2");
    // The first reminder gets text 2 and the second text 0, so the stored index must end as "0".
    // The list has exactly one entry for each expected pick.
    std::vector<std::size_t> picks{2, 0};
    r.manager->pick = [&](std::size_t count) {
        // The chapter offers three texts, so the pick must be an index from 0 to 2.
        EXPECT_EQ(count, 3u);
        std::size_t p = picks.front();
        picks.erase(picks.begin());
        return p;
    };
    r.manager->ComeBackNotification();
    ASSERT_EQ(r.module.added.size(), 2u);
    EXPECT_NE(r.module.added[0].title, r.module.added[1].title);
    EXPECT_FALSE(r.module.added[0].title.empty());
    EXPECT_EQ(r.module.added[0].image, "Book1_Cover");
    EXPECT_EQ(GamePlayerStore::loadCustomPlayerData("GAME_DATA_NOTIFICATION_INDEX_KEY", ""), "0");
}

TEST(LocalNotifications, TheFreeKeyReminderFollowsTheStoredGiftTimer) {
    struct Case {
        const char* timer;
        bool scheduled;
    };
    // A timer of 0 still schedules the reminder, while -1, an empty value and a word do not.
    for (Case c : {Case{"-1", false}, Case{"3600", true}, Case{"0", true}, Case{"soon", false},
                   Case{"", false}}) {
        // A new stage for each case keeps the timer and the recorded calls of one from reaching
        // the next.
        Reminders r;
        GamePlayerStore::saveCustomPlayerData("GAME_DATA_FREE_KEY_PUSH_TIMER_KEY", c.timer);
        r.manager->FreeKeyNotification();
        ASSERT_EQ(r.module.added.size(), c.scheduled ? 1u : 0u) << c.timer;
        if (!c.scheduled) continue;
        EXPECT_EQ(r.module.added[0].id, 50);
        EXPECT_EQ(r.module.added[0].title, "<main_heartRefill_title>");
        EXPECT_EQ(r.module.added[0].text, "<main_heartRefill_msg>");
        EXPECT_EQ(r.module.added[0].image, "icon");
    }
}

TEST(LocalNotifications, ResumingCancelsEveryIdEvenThoseNeverScheduled) {
    Reminders r;
    r.manager->cancelLocalNotification();
    EXPECT_EQ(r.module.cancelled, (std::vector<int32_t>{100, 200, 50}));
    r.module.refuseCancel = true;
    // Created after the first, successful round, so the three lines counted belong to the
    // refusals: one each for 100, 200 and 50.
    LogRecorder log;
    r.manager->cancelLocalNotification();
    EXPECT_EQ(log.count("not cancelled"), 3) << "each refusal is told, none stops the others";
}

TEST(LocalNotifications, AModuleThatRefusesEndsTheSchedulingWithOneLine) {
    Reminders r;
    // Refuses the very first Add, the one for id 100. The reminder with id 200 must then leave no
    // trace in the log, not even a refusal.
    r.module.failFrom = 0;
    LogRecorder log;
    r.manager->ComeBackNotification();
    EXPECT_TRUE(r.module.added.empty());
    EXPECT_EQ(log.count("notification 100 not scheduled: no permission"), 1);
    EXPECT_EQ(log.count("notification 200"), 0);
}

TEST(LocalNotifications, RemindersThatFellDueAreShownOneToastAfterAnother) {
    testing::ScreenStage stage;
    Node& node = stage.scene().createNode("LocalNotificationManager");
    auto& manager = node.addComponent<LocalNotificationManager>();
    ToastText* toast = ToastText::Instance();
    ASSERT_TRUE(toast);
    // Remembered so the end of the test can check that the smaller size used for the long reminder
    // does not stick to the next one.
    float ownSize = toast->label->settings().fontSize;
    manager.showDue({{100, 0, "The piano is still playing",
                      "Someone on Lantern Street is waiting to hear how you answer. Come back to "
                      "the café and see what the evening still holds for you?", "Book1_Cover"},
                     {150, 0, "", "", ""},
                     {50, 0, "Your hearts are back!", "", "icon"}});
    // Three go in and the blank one is dropped. No frame has run yet, so the first reminder still
    // counts as waiting.
    EXPECT_EQ(manager.dueToShow(), 2u) << "a reminder without any text is not shown";
    stage.seconds(0.5);
    EXPECT_NE(toast->label->text().find("The piano is still playing"), std::string::npos);
    EXPECT_LT(toast->label->settings().fontSize, ownSize) << "the long reminder is set smaller";
    stage.shot("monetization/reminder_toast");
    stage.seconds(3);
    EXPECT_EQ(toast->label->text(), "Your hearts are back!") << "the next, once the first went";
    EXPECT_FLOAT_EQ(toast->label->settings().fontSize, ownSize);
    EXPECT_EQ(manager.dueToShow(), 0u);
}

TEST(DesktopNotifications, TheScheduleOutlivesTheGameAndHandsOutWhatFellDue) {
    Stage stage;
    int64_t now = 1'000'000;
    // Reads `now` by reference, so changing the variable moves the time for each object that uses
    // this clock.
    auto clock = [&] { return now; };
    {
        // The inner scope destroys this object, so the one created afterwards can know the
        // schedule from the folder alone.
        DesktopNotifications desktop(stage.folder, clock);
        ASSERT_TRUE(desktop.Add(86400, "Come back", "Leo waits", "Book1_Cover", 100));
        ASSERT_TRUE(desktop.Add(172800, "Again", "Still waiting", "Book1_Cover", 200));
        ASSERT_TRUE(desktop.Add(3600, "Gift", "Keys", "icon", 50));
        ASSERT_TRUE(desktop.Add(7200, "Gift", "Keys later", "icon", 50)) << "replaces id 50";
        ASSERT_TRUE(desktop.Cancel(200));
    }
    now += 90000;  // a day and an hour later
    DesktopNotifications next(stage.folder, clock);
    // The time is now 1,090,000. Id 50 was due at 1,000,000 + 7,200 = 1,007,200 and id 100 at
    // 1,086,400, so both are handed out, the earlier one first. Id 200 was cancelled.
    std::vector<ScheduledNotification> due = next.takeDue();
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].id, 50);
    EXPECT_EQ(due[0].content, "Keys later");
    EXPECT_EQ(due[1].id, 100);
    EXPECT_TRUE(next.schedule().empty());
    // A third object reads the folder again, which shows that takeDue() also stored the emptied
    // schedule and did not just clear its own copy.
    EXPECT_TRUE(DesktopNotifications(stage.folder, clock).takeDue().empty())
        << "what was shown is not shown again";
}

TEST(DesktopNotifications, ACorruptScheduleIsReportedOnceAndStartsEmpty) {
    // Different kinds of damage: an empty file, cut-off JSON, plain words, a value of the wrong
    // type where the list belongs, an entry with a wrong id, and binary bytes.
    const char* damaged[] = {"", "{", "not json at all", "{\"notifications\": 7}",
                             "{\"notifications\": [{\"id\": \"x\"}]}", "\x89PNG\r\n"};
    for (const char* content : damaged) {
        Stage stage;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the constructor below looks for it.
        std::ofstream(stage.folder / DesktopNotifications::fileName) << content;
        LogRecorder log;
        DesktopNotifications desktop(stage.folder, [] { return int64_t{5}; });
        EXPECT_TRUE(desktop.schedule().empty()) << content;
        EXPECT_EQ(log.count("cannot be read"), 1) << content;
        EXPECT_TRUE(desktop.takeDue().empty());
        ASSERT_TRUE(desktop.Add(10, "t", "c", "i", 100)) << "a new schedule replaces it";
        // Reading it back through a new object proves the damaged file was replaced on disk.
        EXPECT_EQ(DesktopNotifications(stage.folder).schedule().size(), 1u);
    }
}

}  // namespace
}  // namespace sl
