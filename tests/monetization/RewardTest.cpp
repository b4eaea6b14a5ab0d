// The daily gift, the first-login refill and the video agent, against a real server.
#include <gtest/gtest.h>

#include "monetization/DailyReward.h"
#include "monetization/FirstLoginReward.h"
#include "monetization/MonetizationFixture.h"

namespace sl {
namespace {

using namespace std::chrono_literals;

class RewardTest : public test::MonetizationFixture {
  protected:
    // Runs one frame before handing out the object, so that its update has worked out
    // RewardObtainable and Countdown before a test reads them.
    DailyReward& gift() {
        DailyReward& d = DailyReward::Instance();
        engine.runFrame();
        return d;
    }
    // Plays the video and waits for the popup request (or a warning).
    void watchAdvert(DailyReward& d) {
        d.GetDailyReward();
        // Either outcome ends the wait, so the caller must check which one came: a popup request
        // after a watched video, or a warning when there was none.
        ASSERT_TRUE(runUntil([&] { return !popups.empty() || !dialogs.warnings().empty(); }));
    }
    void collect(DailyReward& d, int* added) {
        d.ClaimReward([added](int32_t n) { *added = n; });
        ASSERT_TRUE(runUntil([&] { return !d.claimUnderWay(); }));
    }
};

TEST_F(RewardTest, TheDailyGiftByAdvertRaisesKeysOnTheServerAndLocally) {
    signInOnServer();
    houseAds(1);
    DailyReward& d = gift();
    ASSERT_TRUE(d.RewardObtainable);
    // Read before the claim, because a successful claim lowers it by one both here and on the
    // server.
    const int claims = GameData::accountData->daily_reward_times;
    watchAdvert(d);
    ASSERT_EQ(popups, std::vector<std::string>{"DailyRewardDialog"});
    int added = -1;
    d.ClaimReward([&](int32_t n) { added = n; });
    // This callback would set added to 100. That added ends at 1, keys at 6 and the server's count
    // at claims - 1 shows that the second call was dropped and not queued.
    d.ClaimReward([&](int32_t) { added = 100; });  // a second tap while the first runs
    ASSERT_TRUE(runUntil([&] { return !d.claimUnderWay(); }));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(data->getUserKey(), 6);
    EXPECT_EQ(serverCount("key_count"), 6);
    EXPECT_EQ(GameData::accountData->daily_reward_times, claims - 1);
    auto account = server.account(GameData::myToken, userId());
    EXPECT_EQ(account["daily_reward_times"], claims - 1) << "claimed once";
    EXPECT_EQ(analytics.count("get_daily_reward_pressed"), 1);
    EXPECT_EQ(analytics.count("get_daily_reward_success"), 1);
}

TEST_F(RewardTest, WithAFillRateOfZeroThePlayerHearsThereIsNoAdvert) {
    signInOnServer();
    // No advert is offered at this rate, so GetDailyReward ends in a warning and the 5 starting
    // keys stay as they are, locally and on the server.
    houseAds(0);
    DailyReward& d = gift();
    watchAdvert(d);
    EXPECT_TRUE(popups.empty());
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    EXPECT_EQ(dialogs.warnings()[0].title, "No Ads");
    EXPECT_EQ(data->getUserKey(), 5);
    EXPECT_EQ(serverCount("key_count"), 5);
}

TEST_F(RewardTest, AnAdvertClosedEarlyGrantsNothing) {
    signInOnServer();
    HouseAds& ads = houseAds(1);
    DailyReward& d = gift();
    d.GetDailyReward();
    ASSERT_TRUE(runUntil([&] { return ads.isShowing(); }));
    ads.close();
    // No frame runs between close() and these checks, so the warning has to come from within the
    // call itself.
    EXPECT_TRUE(popups.empty());
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    EXPECT_EQ(dialogs.warnings()[0].title, "No Ads");
    // A later interstitial does not grant the abandoned gift.
    RewardedVideoAgent::Instance().PlayInterstitial();
    ASSERT_TRUE(runUntil([&] { return ads.isShowing(); }));
    ads.close();
    // One more frame gives a wrongly kept reward the chance to ask for its popup before the check.
    engine.runFrame();
    EXPECT_TRUE(popups.empty());
}

TEST_F(RewardTest, AClaimWhileTheServerIsDownWarnsAndItsButtonSendsAgain) {
    signInOnServer();
    DailyReward& d = gift();
    server.stop();
    int added = -1;
    d.ClaimReward([&](int32_t n) { added = n; });
    ASSERT_TRUE(runUntil([&] { return !dialogs.warnings().empty(); }));
    // A failed request does not end the claim. It stays under way behind the warning, so pressing
    // the button resumes it and the callback given at the start still receives its 1 key.
    EXPECT_TRUE(d.claimUnderWay());
    server.start();
    dialogs.pressLatest();
    ASSERT_TRUE(runUntil([&] { return !d.claimUnderWay(); }));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(serverCount("key_count"), 6);
}

TEST_F(RewardTest, TheRefreshCountdownRestoresClaimsWhenItPasses) {
    signInOnServer();
    DailyReward& d = gift();
    const int maxClaims = GameData::gameConfig->daily_reward_hearts_max_count;
    EXPECT_EQ(d.Countdown, DailyReward::noCountdown) << "all claims left: no countdown";
    // With no claims left, the gift depends on the refresh time alone. 86399 s is 23 * 3600 + 59 *
    // 60 + 59, hence 23h59m59s.
    GameData::accountData->daily_reward_times = 0;
    GameData::gameConfig->daily_refresh_time = formatUtcTime(now + 86399s);
    engine.runFrame();
    EXPECT_FALSE(d.RewardObtainable);
    EXPECT_EQ(DailyReward::countdownText(d.Countdown), "23h59m59s");
    // One second past the refresh time. The next update refills the claims to the configured
    // maximum, and the countdown goes back to noCountdown.
    now += 86400s;
    engine.runFrame();
    EXPECT_TRUE(d.RewardObtainable);
    EXPECT_EQ(GameData::accountData->daily_reward_times, maxClaims);
    EXPECT_EQ(d.Countdown, DailyReward::noCountdown);
    // Minutes and seconds are not padded with zeros, and hours do not roll over into days: 108000
    // s stays 30h.
    EXPECT_EQ(DailyReward::countdownText(3 * 3600 + 5 * 60 + 9), "3h5m9s");
    EXPECT_EQ(DailyReward::countdownText(30 * 3600), "30h0m0s");
}

TEST_F(RewardTest, PausingStoresTheGiftsCountdownForTheFreeKeyReminder) {
    signInOnServer();
    DailyReward& d = gift();
    selectBook(1, 1);
    ASSERT_TRUE(data->removeUserKeyData(1));  // below the maximum
    engine.applicationPause(true);
    EXPECT_EQ(prefs.getString("GAME_DATA_FREE_KEY_PUSH_TIMER_KEY"), "-1") << "obtainable now";
    // Takes the gift away and puts the refresh 600 s ahead. The frame must run before the second
    // pause so that Countdown is up to date; pausing then stores 600 in place of -1.
    GameData::accountData->daily_reward_times = 0;
    GameData::gameConfig->daily_refresh_time = formatUtcTime(now + 600s);
    engine.runFrame();
    ASSERT_FALSE(d.RewardObtainable);
    engine.applicationPause(true);
    EXPECT_EQ(prefs.getString("GAME_DATA_FREE_KEY_PUSH_TIMER_KEY"), "600");
}

TEST_F(RewardTest, TheNoReminderSettingSkipsTheConfirmation) {
    signInOnServer();
    houseAds(0);
    DailyReward& d = gift();
    d.OpenAdsComfirmPopup();
    EXPECT_EQ(popups, std::vector<std::string>{"ConfirmAdsDialog"});
    // Once this is stored as "true", the next call skips the dialog. With no advert on offer, the
    // warning is the sign that the video was asked for, and popups still holds only the first
    // request.
    GamePlayerStore::saveCustomPlayerData(DailyReward::FREEGIFT_ADS_NOREMINDER, "true");
    d.OpenAdsComfirmPopup();
    ASSERT_TRUE(runUntil([&] { return !dialogs.warnings().empty(); }));
    EXPECT_EQ(popups.size(), 1u) << "straight to the video";
}

TEST_F(RewardTest, TheFirstLoginRefillTakesTheServersTotal) {
    signInOnServer();
    ASSERT_TRUE(GameData::accountData->is_first_login);
    FirstLoginReward::requestPopupIfDue();
    EXPECT_EQ(popups, std::vector<std::string>{"HeartRecoverDialog"});
    // The extra keys exist only locally. The claim replaces the local count with the server's
    // total and does not add to it, so the reported change is negative.
    data->addUserKeyData(20);  // more than the server knows of: the refill lowers it
    FirstLoginReward refill;
    int change = 0;
    refill.Claim([&](int32_t n) { change = n; });
    ASSERT_TRUE(runUntil([&] { return !refill.claimUnderWay(); }));
    EXPECT_EQ(data->getUserKey(), serverCount("key_count"));
    EXPECT_LT(change, 0);
    EXPECT_FALSE(GameData::accountData->is_first_login);
    EXPECT_EQ(prefs.getInt("PREVIOUS_KEY_AMOUNT"), data->getUserKey());
    popups.clear();
    // The claim cleared is_first_login, so the same call that asked for the popup before now asks
    // for nothing.
    FirstLoginReward::requestPopupIfDue();
    EXPECT_TRUE(popups.empty());
}

TEST_F(RewardTest, TheAgentKeepsTheFirstRequestWhileAVideoLoads) {
    houseAds(1);
    auto& agent = RewardedVideoAgent::Instance();
    engine.runFrame();
    std::vector<std::string> first, second;
    agent.PlayRewardVideo(VIDEO_REWARD_TYPE::daily_reward, [&](const std::string& r) { first.push_back(r); });
    // Asked for while the first video is still loading, this request is turned away and its
    // callback is never kept, so second stays empty.
    agent.PlayRewardVideo(VIDEO_REWARD_TYPE::double_up, [&](const std::string& r) { second.push_back(r); });
    ASSERT_TRUE(runUntil([&] { return !first.empty(); }));
    EXPECT_EQ(first, std::vector<std::string>{"done"});
    EXPECT_TRUE(second.empty());

    // An interstitial closing while a rewarded callback waits answers it.
    agent.sendCallBack = [&](const std::string& r) { second.push_back(r); };
    // sendCallBack was set by hand, so a rewarded callback is waiting with no video shown. It gets
    // the same "done" as a finished video.
    agent.onInterstitialClosed();
    EXPECT_EQ(second, std::vector<std::string>{"done"});
}

}  // namespace
}  // namespace sl
