/*
 * Checks the wallet of gems and keys, the free-key timer, paid actions, book resets and the sync
 * of reading progress. signIn puts an account in place, and the calls under test then change the
 * held counts, their stored copies and the static GameData fields. Tests move now forward by hand,
 * so elapsed periods cost no waiting. The sync goes to a fake link that answers inside the call,
 * so its effects can be checked on the next line.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "state/GameData.h"
#include "state/ProgressServerLink.h"
#include "story/data/PlayerDataKeys.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "support/GameStateFixture.h"

namespace sl {
namespace {

using namespace std::chrono_literals;

// Counts CurrencyValueUpdated events. The observer is in place before signIn runs, so tests that
// check the number set updates to 0 first.
class GameDataTest : public test::GameStateFixture {
  protected:
    GameDataTest() {
        EventCenter::instance().AddObserver(EventNames::CurrencyValueUpdated,
                                            EventHandler::bind(this, 1, [this](const void*, const std::any&) { ++updates; }));
    }
    // The handler given here holds a different, empty lambda, so the owner and the number 1 are
    // what identify the one added. Without the removal the event center, a singleton, would go on
    // calling into a destroyed fixture.
    ~GameDataTest() override {
        EventCenter::instance().RemoveObserver(EventNames::CurrencyValueUpdated,
                                               EventHandler::bind(this, 1, [](const void*, const std::any&) {}));
    }
    // Gives the stored row as raw text, so that "0", "-1" and an empty value can be told apart.
    std::string rowKey(int book, int chapter) {
        return GamePlayerStore::loadPlayerData(PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY,
                                               book, chapter);
    }
    // Sets the selection only and stores no row, so whatever a test then finds in the preferences
    // was written by GameData.
    void selectBook(int book, int chapter, int totalChapters = 3) {
        auto b = std::make_shared<BookShelfData::Book>();
        b->book_id = book;
        b->total_chapter = totalChapters;
        GameData::bookMasterData = b;
        GameData::selectedChapterID = chapter;
    }
    int updates = 0;
};

TEST_F(GameDataTest, TheAccountSetsTheCountsAndTheirMirrors) {
    signIn(12, 3);
    EXPECT_EQ(data->getUserGem(), 12);
    EXPECT_EQ(data->getUserKey(), 3);
    EXPECT_EQ(data->loadUserGemData(), 12);
    EXPECT_EQ(data->loadUserKeyData(), 3);

    // Counts that are not numbers keep what is held rather than zeroing the wallet.
    GameData::accountData->gem_count = "lots";
    data->initCurrencyData();
    EXPECT_EQ(data->getUserGem(), 12);
}

// A refused spend is all or nothing: asking for 5 of 4 gems leaves 4, logs one line and sends no
// event. Spending exactly what is held is allowed and ends at 0.
TEST_F(GameDataTest, SpendingMoreThanHeldChangesNothing) {
    signIn(4, 1);
    LogRecorder log;
    updates = 0;
    EXPECT_FALSE(data->removeUserGemData(5));
    EXPECT_EQ(log.count("no more gem"), 1);
    EXPECT_FALSE(data->removeUserKeyData(2));
    EXPECT_EQ(log.count("no more key"), 1);
    EXPECT_EQ(data->getUserGem(), 4);
    EXPECT_EQ(data->getUserKey(), 1);
    EXPECT_EQ(updates, 0);

    EXPECT_TRUE(data->removeUserGemData(4));
    EXPECT_EQ(data->getUserGem(), 0);
    EXPECT_EQ(data->loadUserGemData(), 0);
    data->addUserKeyData(2);
    EXPECT_EQ(data->loadUserKeyData(), 3);
    // One event for the gem spend and one for the added keys.
    EXPECT_EQ(updates, 2);
}

// Nine keys can be spent with two held, and none are taken. Gems are deducted as usual, 5 - 3 = 2.
TEST_F(GameDataTest, EditorModeSpendsNoKeysButStillGems) {
    signIn(5, 2);
    data->isEditorMode = true;
    EXPECT_TRUE(data->removeUserKeyData(9));
    EXPECT_EQ(data->getUserKey(), 2);
    EXPECT_TRUE(data->removeUserGemData(3));
    EXPECT_EQ(data->getUserGem(), 2);
}

// The maximum is 5 keys and the period 1800 s. Going from 5 to 3 starts a period. The spend 100 s
// later finds it running and leaves the due time alone, or each spend would push the free key
// further away.
TEST_F(GameDataTest, TheFreeKeyPeriodStartsWhenASpendCrossesBelowTheMaximum) {
    signIn(0, 5);
    ASSERT_TRUE(data->removeUserKeyData(2));
    EXPECT_EQ(GameData::nextFreeKeyTime, now + 1800s);
    now += 100s;
    ASSERT_TRUE(data->removeUserKeyData(1));
    // now has moved on by 100 s, so taking them off gives the moment of the first spend.
    EXPECT_EQ(GameData::nextFreeKeyTime, now - 100s + 1800s) << "a running period is left alone";
}

// A charge's answer may give the server's count: it replaces the one held, starting the
// free-key period as a spend would; text that is no count changes nothing.
TEST_F(GameDataTest, TheKeysFollowTheCountTheServerAnswered) {
    signIn(0, 5);
    EXPECT_TRUE(data->followServerKeyCount("4"));
    EXPECT_EQ(data->getUserKey(), 4);
    EXPECT_EQ(data->loadUserKeyData(), 4);
    EXPECT_EQ(GameData::nextFreeKeyTime, now + 1800s) << "below the maximum: the period starts";
    // A count above the maximum of 5 is taken as it is.
    EXPECT_TRUE(data->followServerKeyCount("6"));
    EXPECT_EQ(data->getUserKey(), 6);
    // Besides empty and non-numeric text, a negative count is refused, and so is a number with
    // something after it: "3x" is not read as 3.
    for (const char* text : {"", "many", "-1", "3x"}) EXPECT_FALSE(data->followServerKeyCount(text)) << text;
    EXPECT_EQ(data->getUserKey(), 6);
}

struct TimerCase {
    const char* name;
    int keys;
    // Negative when the key is not due yet.
    double periodsAgo;  // the due time, in periods before now
    int keysAfter;
    // Negative when the maximum is reached while the due time still lies in the past.
    double countdownPeriods;  // the countdown afterwards, in periods
};

class UpdateTimerTest : public GameDataTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(UpdateTimerTest, GrantsOneKeyPerElapsedPeriodUpToTheMaximum) {
    const TimerCase& c = GetParam();
    signIn(0, c.keys);
    // Each case's periodsAgo gives whole seconds, such as 2.5 * 1800 = 4500, so the cast cuts
    // nothing off.
    GameData::nextFreeKeyTime = now - std::chrono::seconds(static_cast<int>(c.periodsAgo * 1800));
    updates = 0;
    data->UpdateTimer();
    EXPECT_EQ(data->getUserKey(), c.keysAfter);
    EXPECT_EQ(updates, c.keysAfter - c.keys) << "one event per key";
    EXPECT_DOUBLE_EQ(GameData::keyCountDownTimeInSecond, c.countdownPeriods * 1800);
}

// Each grant moves the due time on by one period. In the first case it goes from 2.5 periods ago
// to 1.5, to 0.5 and then to 0.5 ahead, which makes three keys: 1 becomes 4. In the second, two
// grants reach 5 and stop there, leaving the due time 8 periods back. A key due exactly now is
// granted.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateTimerTest,
    ::testing::Values(TimerCase{"two and a half periods", 1, 2.5, 4, 0.5},
                      TimerCase{"stops at the maximum", 3, 10, 5, -8},
                      TimerCase{"at the maximum", 5, 100, 5, -100},
                      TimerCase{"not due yet", 1, -0.25, 1, 0.25},
                      TimerCase{"due exactly now", 4, 0, 5, 1}),
    [](const auto& param) {
        // gtest takes only letters, digits and underscores in a test name, so blanks are replaced.
        // The cast is needed because isalnum is undefined for negative char values.
        std::string n = param.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(GameDataTest, UpdateTimerNeedsAnAccountAndAPeriod) {
    // The due time is as far back as it can be, so keys would be granted at once if the missing
    // account did not prevent it.
    GameData::nextFreeKeyTime = earliestUtcTime();
    data->UpdateTimer();
    EXPECT_EQ(data->getUserKey(), 0) << "no account yet";

    // The last two arguments are the maximum, 5, and the period, 0. A period without length would
    // never move the due time forward.
    signIn(0, 0, 5, 0);
    data->UpdateTimer();
    EXPECT_EQ(data->getUserKey(), 0) << "a period of 0 would grant for ever";
}

// Type, content and selected chapter all have to match, and the content is compared with regard to
// case.
TEST_F(GameDataTest, PaidActionsAreFoundForTheirOwnBookAndChapterOnly) {
    signIn(10, 5);
    selectBook(1, 2);
    data->addNewActionToAccountData("text_choice", "row_5_choice_2", 4);
    EXPECT_TRUE(data->getPaidActionByKey("text_choice", "row_5_choice_2"));
    EXPECT_FALSE(data->getPaidActionByKey("text_choice", "Row_5_choice_2"));
    EXPECT_FALSE(data->getPaidActionByKey("image_choice", "row_5_choice_2"));
    GameData::selectedChapterID = 3;
    EXPECT_FALSE(data->getPaidActionByKey("text_choice", "row_5_choice_2"));

    // In editor mode nothing is recorded, so the list keeps the one action from above.
    data->isEditorMode = true;
    data->addNewActionToAccountData("text_choice", "row_6_choice_1", 4);
    EXPECT_EQ(GameData::accountData->actionData.size(), 1u);
}

// Chapter 1 goes back to row 0 and the others to -1, although chapter 2 was the one selected. The
// outfit stored under chapter 0 is emptied as well.
TEST_F(GameDataTest, ABookResetStartsAgainFromChapterOne) {
    signIn(0, 5);
    selectBook(7, 2, 3);
    // The row for book 8 is there to show that only the selected book's status is touched.
    GameData::accountData->bookStatusData = {{"u1", 7, 1, 40, 1, 0, 1, "", "", "", ""},
                                             {"u1", 8, 1, 40, 1, 0, 1, "", "", "", ""}};
    GameData::isCompleteChapter = true;
    GamePlayerStore::savePlayerData(PlayerDataKeys::CHOOSE_CHAR_EVENT_OUTFIT_KEY, "gala", 7, 0);
    data->resetBookData();
    EXPECT_EQ(rowKey(7, 1), "0");
    EXPECT_EQ(rowKey(7, 2), "-1");
    EXPECT_EQ(rowKey(7, 3), "-1");
    EXPECT_EQ(GamePlayerStore::loadPlayerData(PlayerDataKeys::CHOOSE_CHAR_EVENT_OUTFIT_KEY, 7, 0), "");
    EXPECT_EQ(GameData::accountData->bookStatusData[0].is_completed_chapter, 0);
    EXPECT_EQ(GameData::accountData->bookStatusData[0].reset_count, 1);
    EXPECT_EQ(GameData::accountData->bookStatusData[1].is_completed_chapter, 1) << "another book";
    EXPECT_FALSE(GameData::isCompleteChapter);

    // Starting a chapter takes its row from -1 to 0.
    data->startChapter(7, 3);
    EXPECT_EQ(rowKey(7, 3), "0");
}

// Answers the sync with a given body, or fails it.
class FakeLink final : public ProgressServerLink {
  public:
    // Records the position first, then calls back before returning, so no frames have to run. When
    // failure is set, body is ignored.
    void sendBookStatus(int32_t book, int32_t chapter, int32_t row,
                        std::function<void(const std::string&)> answered,
                        std::function<void(const std::string&)> failed) override {
        sent.push_back({book, chapter, row});
        if (failure) failed("timed out");
        else answered(body);
    }
    // Keeps the retry instead of showing anything. Calling retry() is the test's way of pressing
    // the button.
    void showDisconnectWarning(std::function<void()> again) override {
        warnings++;
        retry = std::move(again);
    }
    std::vector<std::array<int32_t, 3>> sent;
    std::string body = R"({"result":"","result_code":"200"})";
    bool failure = false;
    int warnings = 0;
    std::function<void()> retry;
};

TEST_F(GameDataTest, ProgressIsSavedLocallyThenSent) {
    FakeLink link;
    GameData::setServerLink(&link);
    // The row is stored twice, under the chapter's own key and as the current position, before it
    // is sent. The last check finds "true" because the default body is an accepted answer.
    data->SaveCurrentProgress(2, 3, 140);
    EXPECT_EQ(rowKey(2, 3), "140");
    EXPECT_EQ(prefs.getString("GAME_DATA_CURRENT_DESID_KEY"), "140");
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], (std::array<int32_t, 3>{2, 3, 140}));
    EXPECT_EQ(prefs.getString("GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY"), "true");
}

// Four attempts share one callback: result code 500, a transport failure, a body that is not JSON,
// then success. Each failure warns and hands over a retry that still carries the callback, which
// runs once, at the end.
TEST_F(GameDataTest, ARejectedSyncWarnsAndItsRetryKeepsTheCallback) {
    FakeLink link;
    GameData::setServerLink(&link);
    link.body = R"({"result":"","result_code":"500"})";
    int answered = 0;
    data->SyncCurrentProgressToServer([&](const CommonAPI&) { ++answered; });
    EXPECT_EQ(link.sent.size(), 1u) << "a fresh install sends book 0, chapter 0, row 0";
    EXPECT_EQ(link.sent[0], (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(link.warnings, 1);
    // The default "absent" tells a key that was not written from one that holds other text.
    EXPECT_EQ(prefs.getString("GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY", "absent"), "absent");

    link.failure = true;
    link.retry();
    EXPECT_EQ(link.warnings, 2) << "a transport failure warns too";

    link.failure = false;
    link.body = "not json";
    link.retry();
    EXPECT_EQ(link.warnings, 3);

    link.body = R"({"result_code":"200"})";
    link.retry();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(prefs.getString("GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY"), "true");
}

// Book 0 is still sent, as the test above shows. The limit lies below zero.
TEST_F(GameDataTest, ANegativeStoredPositionIsNotSent) {
    FakeLink link;
    GameData::setServerLink(&link);
    prefs.setString("GAME_DATA_CURRENT_BOOK_KEY", "-1");
    data->SyncCurrentProgressToServer();
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(GameDataTest, TheResumeMarkIsTrueOnlyBetweenMarkAndUnmark) {
    EXPECT_FALSE(data->NeedToResume());
    data->MarkForResume();
    EXPECT_TRUE(data->NeedToResume());
    data->UnmarkForResume();
    EXPECT_FALSE(data->NeedToResume());
    // Other text under the key, even "yes", does not count as a mark.
    prefs.setString("RESUME", "yes");
    EXPECT_FALSE(data->NeedToResume());
}

TEST_F(GameDataTest, PausingWithABookSelectedStoresThePositionAndSchedules) {
    signIn(0, 2);
    int scheduled = 0, cancelled = 0;
    // In order: what pausing calls to schedule, what resuming calls to cancel, and the source of
    // the number that pausing stores under the push-timer key.
    GameData::pauseServices() = {[&] { ++scheduled; }, [&] { ++cancelled; },
                                [] { return std::optional<int64_t>(3600); }};
    engine.applicationPause(true);
    EXPECT_EQ(scheduled, 0) << "no book selected: nothing";
    EXPECT_FALSE(prefs.hasKey("GAME_DATA_CURRENT_BOOK_KEY"));

    selectBook(4, 2);
    engine.applicationPause(true);
    EXPECT_EQ(prefs.getString("GAME_DATA_CURRENT_BOOK_KEY"), "4");
    EXPECT_EQ(prefs.getString("GAME_DATA_CURRENT_CHAPTER_KEY"), "2");
    EXPECT_EQ(prefs.getString("GAME_DATA_FREE_KEY_PUSH_TIMER_KEY"), "3600");
    EXPECT_EQ(scheduled, 1);
    engine.applicationPause(false);
    EXPECT_EQ(cancelled, 1);
}

// The component created first stays the instance, and the static lookups, the server address
// included, still lead to it after a frame has run.
TEST_F(GameDataTest, ASecondInstanceDestroysItself) {
    Node& other = engine.scenes().persistentScene().createNode("GameData2");
    other.addComponent<GameData>();
    engine.runFrame();
    EXPECT_EQ(GameData::getInstance(), data);
    EXPECT_EQ(GameData::GAME_SERVER_URL(), data->m_GAME_SERVER_URL);
}

}  // namespace
}  // namespace sl
