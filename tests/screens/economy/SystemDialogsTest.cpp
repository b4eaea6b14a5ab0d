// The system dialogs with the currency bar as the hub of the screen's pause, the settings
// dialog's switches and social login, and the store redirect.
#include <gtest/gtest.h>

#include <any>

#include "platform/net/Reachability.h"
#include "platform/render/Image.h"
#include "platform/services/SocialLogin.h"
#include "screens/ScreenNodes.h"
#include "screens/economy/CurrencyBarHandler.h"
#include "screens/system/DimLayers.h"
#include "screens/system/GlobalVersionDialog.h"
#include "screens/system/SettingDialog.h"
#include "state/GameDataKeys.h"
#include "story/audio/SoundSettings.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "support/EconomyScreens.h"

namespace sl {
namespace {

// A social-login SDK whose answers the test sets.
class ScriptedSocialLogin final : public SocialLoginProvider {
  public:
    // Reports success inside the call, so no frames are needed before the provider can be used.
    void init(std::function<void(bool)> done) override { done(true); }
    bool isInitialized() const override { return true; }
    // Answers inside the call as well. The permissions are kept for the tests, and loggedIn is set
    // before the callback so that the provider's state already agrees with the result it hands
    // over. A refusal carries no id and the error "cancelled".
    void logIn(const std::vector<std::string>& permissions, std::function<void(const SocialLoginResult&)> done) override {
        asked = permissions;
        loggedIn = succeeds;
        done({succeeds, succeeds ? "social-7" : "", succeeds ? "" : "cancelled"});
    }
    // Only notes the request: the provider stays logged in until the test clears loggedIn, which
    // makes the wait for the SDK visible.
    void logOut() override { logoutAsked = true; }
    bool isLoggedIn() const override { return loggedIn; }
    std::string userId() const override { return loggedIn ? "social-7" : ""; }
    std::string proof() const override { return ""; }

    bool succeeds = true, loggedIn = false, logoutAsked = false;
    std::vector<std::string> asked;
};

// Opens the main scene with the scripted login in place and counts the pause and unpause events.
// Dialogs are opened by request(), by the bar or by their own methods, and closed by the back key,
// the pause layer or CloseDialog(); the bar has to keep one pause across all of them.
class SystemDialogsTest : public test::EconomyScreensFixture {
  protected:
    SystemDialogsTest() {
        signIn(3, 2);
        // Installed before the scene opens, so the settings dialog finds this provider from the
        // start.
        SocialLoginProvider::install(&social);
        open("MainScene");
        bar = CurrencyBarHandler::instanceOrNull();
        settings = node("SettingDialog").getComponent<SettingDialog>();
        version = node("GlobalVersionDialog").getComponent<GlobalVersionDialog>();
        EventCenter& bus = EventCenter::instance();
        // Both handlers have this fixture as owner and differ by number, which is how the
        // destructor names them again.
        bus.AddObserver(EventNames::GamePaused, EventHandler::bind(this, 1, [this](const void*, const std::any&) { ++pauses; }));
        bus.AddObserver(EventNames::GameUnpaused, EventHandler::bind(this, 2, [this](const void*, const std::any&) { ++unpauses; }));
    }
    // The handlers capture this and the provider is a member, so both must be taken out of the
    // global objects before the fixture goes. The reachability is reset for the tests that follow.
    ~SystemDialogsTest() override {
        EventCenter& bus = EventCenter::instance();
        bus.RemoveObserver(EventNames::GamePaused, EventHandler::bind(this, 1, [](const void*, const std::any&) {}));
        bus.RemoveObserver(EventNames::GameUnpaused, EventHandler::bind(this, 2, [](const void*, const std::any&) {}));
        SocialLoginProvider::install(nullptr);
        forceInternetReachability(std::nullopt);
    }
    // Takes the route of a real request: the event names the dialog, and the payload must be an
    // owned std::string, not the view.
    void request(std::string_view type) {
        EventCenter::instance().RaiseEvent(EventNames::RequestSystemDialog, nullptr, std::string(type));
    }

    ScriptedSocialLogin social;
    CurrencyBarHandler* bar = nullptr;
    SettingDialog* settings = nullptr;
    GlobalVersionDialog* version = nullptr;
    int pauses = 0, unpauses = 0;
};

TEST_F(SystemDialogsTest, ADialogPausesTheScreenAndTheBackKeyClosesIt) {
    bar->SettingBtnOnPress();
    seconds(0.5);
    EXPECT_TRUE(shown("SettingDialog"));
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(bar->IsPaused);
    EXPECT_TRUE(node("PauseBG").getComponent<PauseBG>()->shown());
    EXPECT_EQ(text("IDText"), "u1");
    shot("system_settings");
    // No dialog method is called: the key alone has to reach the open dialog, close it and end the
    // pause.
    engine.service<Input>().key(Key::back);
    seconds(0.6);
    EXPECT_FALSE(settings->isShowSettingDialog);
    EXPECT_EQ(node("SettingDialog").localScale().x, 0.f);
    EXPECT_EQ(unpauses, 1);
    EXPECT_FALSE(bar->IsPaused);
}

// The bar subscribed before the dialogs: the record moves to the second dialog, the first
// closes itself without unpausing, and only closing the second unpauses.
TEST_F(SystemDialogsTest, ASecondDialogTakesOverThePauseWithoutASecondOne) {
    request(SettingDialog::type);
    seconds(0.5);
    request(GlobalVersionDialog::type);
    seconds(0.5);
    EXPECT_FALSE(settings->isShowSettingDialog);
    EXPECT_TRUE(version->isShown());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(unpauses, 0);
    EXPECT_TRUE(bar->IsPaused);
    shot("system_global_version");
    version->CloseDialog();
    seconds(0.5);
    EXPECT_EQ(unpauses, 1);
    EXPECT_FALSE(bar->IsPaused);
}

TEST_F(SystemDialogsTest, ATapOnThePauseLayerActsAsTheBackKey) {
    request(GlobalVersionDialog::type);
    seconds(0.5);
    // The press lands on the dimming layer behind the dialog.
    press("PauseBG");
    seconds(0.5);
    EXPECT_FALSE(version->isShown());
    EXPECT_FALSE(bar->IsPaused);
}

TEST_F(SystemDialogsTest, TheHomeButtonShowsTheBackArrowWhilePaused) {
    auto* image = node("homeBtn").getComponent<Image>();
    // A copy, since the image changes its sprite while the screen is paused.
    const Sprite home = image->sprite();
    request(SettingDialog::type);
    seconds(0.6);
    EXPECT_EQ(image->sprite().texture, bar->sprite_BackBtn.texture);
    // Without this check the test would also pass if both sprites had the same texture.
    EXPECT_NE(image->sprite().texture, home.texture);
    settings->CloseDialog();
    seconds(0.6);
    EXPECT_EQ(image->sprite().texture, bar->sprite_HomeBtn.texture);
}

TEST_F(SystemDialogsTest, TogglingMusicTwiceReturnsItOnAndSoundFollowsItsOwnSwitch) {
    request(SettingDialog::type);
    seconds(0.5);
    auto* music = node("BGMBtn").getComponent<Image>();
    auto* sound = node("SFXBtn").getComponent<Image>();
    settings->ToggleBGM();
    // The setting and the picture are changed apart from each other, so both are checked.
    EXPECT_FALSE(soundSettingOn(GAME_DATA_PLAY_MUSIC_KEY));
    EXPECT_EQ(music->sprite().texture, settings->sprite_BGMOff.texture);
    settings->ToggleSFX();
    EXPECT_EQ(sound->sprite().texture, settings->sprite_SFXOff.texture);
    shot("system_settings_switches_off");
    settings->ToggleBGM();
    EXPECT_TRUE(soundSettingOn(GAME_DATA_PLAY_MUSIC_KEY));
    // The switch is stored as the text "true", and the empty fallback would show a missing entry.
    EXPECT_EQ(prefs.getString(GAME_DATA_PLAY_MUSIC_KEY, ""), "true");
    EXPECT_EQ(music->sprite().texture, settings->sprite_BGMOn.texture);
    // Sound was switched off in between and must stay off when music comes back on.
    EXPECT_FALSE(soundSettingOn(GAME_DATA_PLAY_SOUND_KEY));
}

TEST_F(SystemDialogsTest, AStoredSocialIdWithTheSdkLoggedOutShowsLoginAndIsCleared) {
    // The scripted SDK starts logged out, so the stored id is stale; opening the dialog is what
    // compares the two.
    prefs.setString(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, "social-7");
    request(SettingDialog::type);
    seconds(0.5);
    // The fallback "?" would appear if the key were missing, so this tells an emptied id from one
    // that was removed.
    EXPECT_EQ(prefs.getString(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, "?"), "");
    EXPECT_EQ(settings->FacebookBtnText->text(), localized("common_setting_fbLoginBtn"));
    EXPECT_FALSE(node("logoutIcon").activeSelf());
}

TEST_F(SystemDialogsTest, ALoginStoresTheIdAndRestartsAtTheSplash) {
    request(SettingDialog::type);
    seconds(0.5);
    settings->LoginoutFacebook();
    // The login is answered inside the call, so the results can be checked without running frames.
    EXPECT_EQ(social.asked, (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    EXPECT_EQ(prefs.getString(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, ""), "social-7");
    // The login also leaves the mark for sending the player's data to the server, stored before
    // the restart.
    EXPECT_EQ(prefs.getString(GameDataKeys::GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY, ""), "true");
    EXPECT_EQ(dialogs.restarts(), 1);
    EXPECT_EQ(analytics.count("facebook_login"), 1);
}

TEST_F(SystemDialogsTest, ALogoutWaitsForTheSdkThenShowsLogin) {
    // The SDK and the stored id must agree before the dialog opens, or opening it would clear the
    // id as stale.
    social.loggedIn = true;
    prefs.setString(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, "social-7");
    request(SettingDialog::type);
    seconds(0.5);
    EXPECT_EQ(settings->FacebookBtnText->text(), localized("common_setting_fbSignoutBtn"));
    EXPECT_TRUE(node("logoutIcon").activeSelf());
    settings->LoginoutFacebook();
    // The SDK still reports a login during these 0.2 s, so the dialog has to keep waiting.
    seconds(0.2);
    EXPECT_TRUE(social.logoutAsked);
    EXPECT_EQ(prefs.getString(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, ""), "social-7") << "until the SDK confirms";
    // The test now confirms the logout. No callback tells the dialog, so it has to notice the
    // change by asking again, here within 0.1 s.
    social.loggedIn = false;
    seconds(0.1);
    EXPECT_EQ(prefs.getString(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, "?"), "");
    EXPECT_EQ(settings->FacebookBtnText->text(), localized("common_setting_fbLoginBtn"));
}

TEST_F(SystemDialogsTest, OfflineOrCancelledLoginChangesNothing) {
    request(SettingDialog::type);
    seconds(0.5);
    forceInternetReachability(NetworkReachability::notReachable);
    settings->LoginoutFacebook();
    ASSERT_EQ(dialogs.warnings().size(), 1u) << "the connection warning, with a retry";
    // No permissions were recorded, so the offline attempt stopped before it reached the SDK.
    EXPECT_TRUE(social.asked.empty());
    // Both changes come before the press, because the warning's button runs the login again at
    // once: online this time, and refused by the SDK.
    forceInternetReachability(std::nullopt);
    social.succeeds = false;
    dialogs.pressLatest();  // the retry logs in again, and the player cancels
    EXPECT_FALSE(social.asked.empty());
    EXPECT_EQ(prefs.getString(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, ""), "");
    EXPECT_EQ(dialogs.restarts(), 0);
    EXPECT_TRUE(settings->isShowSettingDialog);
}

}  // namespace
}  // namespace sl

namespace sl {
namespace {

// Without an address in the settings the pages' buttons say so instead of doing nothing.
TEST_F(SystemDialogsTest, APageWithoutAnAddressIsToldInAToast) {
    request(SettingDialog::type);
    seconds(0.5);
    settings->ShowHelp();
    seconds(0.3);
    EXPECT_EQ(childText(node("ToastText"), "label"), localized("common_page_unavailable"));
    // The tap is counted even though no page could be opened.
    EXPECT_EQ(analytics.count("setting_help_btn"), 1);
}

}  // namespace
}  // namespace sl
