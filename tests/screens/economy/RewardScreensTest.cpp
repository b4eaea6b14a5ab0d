// The gift box's looks and countdown, the store shortcut, and the chapter reward dialog.
#include <gtest/gtest.h>

#include <chrono>

#include "monetization/DailyReward.h"
#include "monetization/RewardedVideoAgent.h"
#include "platform/net/Reachability.h"
#include "platform/render/Image.h"
#include "platform/services/HouseAds.h"
#include "screens/economy/CurrencyBarHandler.h"
#include "screens/economy/DailyRewardButton.h"
#include "screens/economy/RewardDialogHandler.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "support/EconomyScreens.h"

namespace sl {
namespace {

// Sets up claims, refresh time and chapter progress straight in the game data and then opens a
// scene to see how the gift box, the shortcut and the dialogs react. Time for the countdowns is
// the fixture's now, moved by hand; seconds() only runs frames and animations.
class RewardScreensTest : public test::EconomyScreensFixture {
  protected:
    RewardScreensTest() {
        signIn(3, 0);
        // The maximum is also the number of claims a refresh gives back, which the refresh test
        // reads as 3.
        GameData::gameConfig->daily_reward_hearts_max_count = 3;
        GameData::gameConfig->daily_reward_hearts = 2;
    }
    // The provider and the forced reachability are global and would leak into later tests. This
    // body runs before the base fixture is torn down, so the agent lets go of a HouseAds while the
    // engine that owns it still exists.
    ~RewardScreensTest() override {
        RewardedVideoAgent::setProvider(nullptr);
        forceInternetReachability(std::nullopt);
    }
    // Can be called before a scene opens or while it runs; the open screen follows the new values
    // within a few frames. The refresh time is stored as UTC text.
    void claimsLeft(int left, std::chrono::seconds untilRefresh) {
        GameData::accountData->daily_reward_times = left;
        GameData::gameConfig->daily_refresh_time = formatUtcTime(now + untilRefresh);
    }
    // Adds a finished record for chapter 1 of book 1.
    void finishedChapterOne() {
        BookStatusData status;
        status.book_id = 1;
        status.chapter_id = 1;
        status.complete_count = 1;
        GameData::accountData->bookStatusData.push_back(status);
    }
};

// The gift box's state and the look expected from it; an empty timer means no countdown is shown.
struct GiftLook {
    int claims;
    std::chrono::seconds untilRefresh;
    const char* timer;
    bool greyedOut;
};

TEST_F(RewardScreensTest, TheGiftBoxIsLitWithClaimsLeftAndCountsDownWithout) {
    // 86399 s is 23 x 3600 + 59 x 60 + 59, hence 23h59m59s. Hours do not roll over into days, so
    // 30 hours stay "30h". The first case has the same refresh time as the second but no
    // countdown, because claims are left.
    const GiftLook cases[] = {
        {2, std::chrono::seconds(86399), "", false},
        {0, std::chrono::seconds(86399), "23h59m59s", true},
        {0, std::chrono::hours(30) + std::chrono::minutes(5) + std::chrono::seconds(9), "30h5m9s", true},
    };
    for (const GiftLook& c : cases) {
        SCOPED_TRACE(c.timer);
        claimsLeft(c.claims, c.untilRefresh);
        open("MainScene");
        engine.runFrames(2);
        EXPECT_EQ(text("timerText"), c.timer);
        // Red alone stands for the brightness: a lit box has it at full, a greyed one below 1.
        const float brightness = node("DailyGift").getComponent<Image>()->color().r;
        EXPECT_EQ(brightness < 1.f, c.greyedOut);
        if (c.greyedOut) shot("economy_gift_box_counting_down");
    }
}

TEST_F(RewardScreensTest, AtTheRefreshTimeTheClaimsComeBackAndTheBoxLightsUp) {
    claimsLeft(0, std::chrono::seconds(2));
    open("MainScene");
    auto* box = node("DailyGift").getComponent<DailyRewardButton>();
    EXPECT_STREQ(box->state(), "present_unavailable");
    // One second past the refresh time; two frames are enough for the running scene to notice.
    now += std::chrono::seconds(3);
    engine.runFrames(2);
    EXPECT_EQ(GameData::accountData->daily_reward_times, 3);
    EXPECT_STREQ(box->state(), "present_available");
    EXPECT_EQ(text("timerText"), "");
}

TEST_F(RewardScreensTest, TheConfirmationIsSkippedOnceThePlayerAskedNotToSeeIt) {
    claimsLeft(1, std::chrono::hours(3));
    HouseAdSettings none;
    // With a fill rate of 0 no advert is ever available, so each "No Ads" warning shows that the
    // player got past the confirmation to the advert.
    none.fillRate = 0;
    none.loadSeconds = 0.1;
    HouseAds& ads = engine.setService(std::make_unique<HouseAds>(engine, none));
    RewardedVideoAgent::setProvider(&ads);
    open("MainScene");
    press("DailyGift");
    seconds(0.5);
    ASSERT_TRUE(shown("ConfirmAdsDialog"));
    press("noRemindToggle");  // unticked: ask again next time
    press("watchBtn");
    seconds(1);
    EXPECT_EQ(GamePlayerStore::loadCustomPlayerData(DailyReward::FREEGIFT_ADS_NOREMINDER, "false"), "false");
    ASSERT_FALSE(dialogs.warnings().empty());
    EXPECT_EQ(dialogs.warnings().back().title, "No Ads");
    press("DailyGift");
    seconds(0.5);
    ASSERT_TRUE(shown("ConfirmAdsDialog")) << "asked again";
    // The switch kept its unticked state from the first round, so a single press ticks it.
    press("noRemindToggle");
    press("watchBtn");
    seconds(1);
    EXPECT_EQ(GamePlayerStore::loadCustomPlayerData(DailyReward::FREEGIFT_ADS_NOREMINDER, "false"), "true");
    // Counted before the tap: one more warning without the dialog means the confirmation was
    // skipped and the advert still asked for.
    const std::size_t warnings = dialogs.warnings().size();
    press("DailyGift");
    seconds(1);
    EXPECT_FALSE(shown("ConfirmAdsDialog"));
    EXPECT_EQ(dialogs.warnings().size(), warnings + 1) << "straight to the advert";
}

TEST_F(RewardScreensTest, TheStoreShortcutShowsOnlyAfterChapterOneWhileAGiftWaits) {
    claimsLeft(2, std::chrono::hours(3));
    open("MainScene");
    EXPECT_FALSE(node("giftboxButton").activeSelf()) << "chapter 1 never finished";
    finishedChapterOne();
    // The scene is opened again after the chapter is recorded, whereas the loss of the last claim
    // below is picked up by the scene already open.
    open("MainScene");
    EXPECT_TRUE(node("giftboxButton").activeSelf());
    claimsLeft(0, std::chrono::hours(3));
    engine.runFrames(2);
    EXPECT_FALSE(node("giftboxButton").activeSelf());
}

// Starts in the gameplay scene of chapter 3, where the reward dialog lives. The chapter is chosen
// before the scene opens, and the dialog can be fetched only afterwards.
class ChapterRewardTest : public RewardScreensTest {
  protected:
    ChapterRewardTest() {
        GameData::selectedChapterID = 3;
        open("GamePlayScene");
        reward = RewardDialogHandler::getInstance();
    }
    RewardDialogHandler* reward = nullptr;
};

TEST_F(ChapterRewardTest, OfflineCollectWarnsAndKeepsTheDialogOpenForARetry) {
    ASSERT_TRUE(reward);
    reward->OpenDialog();
    seconds(0.5);
    shot("economy_chapter_reward");
    forceInternetReachability(NetworkReachability::notReachable);
    press("collectBtn");
    EXPECT_FALSE(reward->isClaimedReward);
    EXPECT_TRUE(reward->isShowDialog);
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    // The connection has to be back before the warning's button is pressed, because that button
    // retries the claim at once. The retry alone claims the reward, without another tap on
    // collect.
    forceInternetReachability(std::nullopt);
    dialogs.pressLatest();
    EXPECT_TRUE(reward->isClaimedReward);
    press("collectBtn");  // a second tap while the claim runs
    seconds(2);
    // Three attempts were made, offline, by retry and by the second tap, but only the retry
    // counts.
    EXPECT_EQ(analytics.count("reward_collect_btn"), 1);
    EXPECT_EQ(node("RewardDialog").localScale().x, 0.f);
}

TEST_F(ChapterRewardTest, WithoutAnAdvertTheExtraRewardWarnsAndTheNormalOneStillWorks) {
    HouseAdSettings none;
    none.fillRate = 0;
    none.loadSeconds = 0.1;
    RewardedVideoAgent::setProvider(&engine.setService(std::make_unique<HouseAds>(engine, none)));
    reward->OpenDialog();
    seconds(0.5);
    press("extraBtn");
    seconds(0.5);
    ASSERT_FALSE(dialogs.warnings().empty());
    EXPECT_EQ(dialogs.warnings().back().title, "No Ads");
    // The failed advert must not mark the reward as claimed, or the normal button would refuse it
    // afterwards.
    EXPECT_FALSE(reward->isClaimedReward);
    press("collectBtn");
    seconds(2);
    EXPECT_EQ(analytics.count("reward_more_btn"), 0);
    EXPECT_EQ(analytics.count("reward_collect_btn"), 1);
}

TEST_F(ChapterRewardTest, AnAdvertWatchedToItsEndPaysTheExtraRewardOnce) {
    HouseAdSettings always;
    always.loadSeconds = 0.1;
    always.rewardedSeconds = 1;
    always.drawCard = false;
    // The engine takes ownership, so the reference stays usable for isShowing() during the test.
    HouseAds& ads = engine.setService(std::make_unique<HouseAds>(engine, always));
    RewardedVideoAgent::setProvider(&ads);
    reward->OpenDialog();
    seconds(0.5);
    press("extraBtn");
    press("collectBtn");  // while the advert plays: nothing more
    // Past the 0.1 s of loading and well inside the 1 s advert.
    seconds(0.3);
    EXPECT_TRUE(ads.isShowing());
    seconds(4);
    // The extra reward is counted once and the normal one not at all, so the tap during the advert
    // neither paid by itself nor was kept for later.
    EXPECT_EQ(analytics.count("reward_more_btn"), 1);
    EXPECT_EQ(analytics.count("reward_collect_btn"), 0);
    EXPECT_EQ(node("RewardDialog").localScale().x, 0.f);
}

TEST_F(ChapterRewardTest, TheChapterBarNamesTheChapterAndRestylesWhilePaused) {
    auto* bar = CurrencyBarHandler::instanceOrNull();
    EXPECT_EQ(text("chapterText"), "Ch 3");
    // The payload is built as a std::string on purpose: std::any keeps the exact type, and a bare
    // literal would be stored as a const char*.
    EventCenter::instance().RaiseEvent(EventNames::RequestSystemDialog, nullptr, std::string("SettingDialog"));
    seconds(0.6);
    EXPECT_TRUE(bar->IsPaused);
    EXPECT_FALSE(node("chapterText").activeSelf());
    shot("economy_chapter_bar_paused");
    engine.service<Input>().key(Key::back);
    seconds(0.6);
    EXPECT_TRUE(node("chapterText").activeSelf());
    shot("economy_chapter_bar");
}

}  // namespace
}  // namespace sl

namespace sl {
namespace {

// Checks the free key countdown against the due time in the account data, with now as the clock.
class FreeKeyTimerTest : public test::EconomyScreensFixture {
  protected:
    void signInDue(const std::string& dueText) {
        // Two keys to start with and 1800 s from one free key to the next.
        signIn(3, 2, 5, 1800);
        GameData::accountData->free_key_date = dueText;
        // The due time is changed after the sign-in, so the currency data has to be initialised
        // again to take it up before the scene opens.
        data->initCurrencyData();
        open("MainScene");
    }
};

TEST_F(FreeKeyTimerTest, TheBarCountsToTheServersNextFreeKeyAndGrantsItWhenDue) {
    signInDue(formatUtcTime(now + std::chrono::seconds(65)));
    // now does not move during these frames, so the full 65 s are still shown.
    seconds(1.1);
    EXPECT_TRUE(node("keyTimer").activeSelf());
    EXPECT_EQ(text("keyTimer"), "0:01:05");
    // One second past the due time brings the third key. The next is due at 65 + 1800 = 1865 s,
    // and 1865 - 66 = 1799 s reads 0:29:59; counting from the moment of the grant would give
    // 0:30:00.
    now += std::chrono::seconds(66);
    seconds(1.1);
    EXPECT_EQ(data->getUserKey(), 3);
    EXPECT_EQ(text("keyText"), "3");
    EXPECT_EQ(text("keyTimer"), "0:29:59") << "the next key, a period after the last was due";
}

TEST_F(FreeKeyTimerTest, WithoutADueTimeNothingIsGrantedOrShown) {
    // The epoch counts as no due time. Ten hours would hold twenty periods of 1800 s, so a key
    // granted by elapsed time alone would show up here.
    signInDue("1970-01-01T00:00:00Z");
    now += std::chrono::hours(10);
    seconds(1.1);
    EXPECT_EQ(data->getUserKey(), 2) << "only the server says when keys are due";
    EXPECT_FALSE(node("keyTimer").activeSelf());
}

}  // namespace
}  // namespace sl
