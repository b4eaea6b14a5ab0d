/*
 * Opening fills the dialog from the current account, sound settings and login before it grows in,
 * and each switch writes its setting and then redraws from what is stored. Being logged in takes
 * both a stored social id and a provider that reports a login. A login stores the id and restarts
 * at the splash scene, while a logout stays here and waits in a routine for the provider to
 * finish.
 */
#include "screens/system/SettingDialog.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Image.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialLogin.h"
#include "screens/ScreenNodes.h"
#include "screens/system/ScalePresentation.h"
#include "screens/system/SystemPages.h"
#include "server/ServerDialogs.h"
#include "state/GameData.h"
#include "state/GameDataKeys.h"
#include "story/audio/BGMusicHandler.h"
#include "story/audio/SoundSettings.h"
#include "story/data/GamePlayerStore.h"

namespace sl {
namespace {

// Without a preference store the id reads as empty, which isLoggedInFacebook takes as logged out.
std::string storedSocialId() {
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    return prefs ? prefs->getString(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, "") : std::string();
}

void storePreference(std::string_view key, std::string_view value) {
    if (PreferenceStore* prefs = GamePlayerStore::preferenceStore()) prefs->setString(key, value);
}

void setSprite(Image* image, const Sprite& sprite) {
    // An unset sprite leaves the picture as it is instead of blanking the button.
    if (image && sprite.valid()) image->setSprite(sprite);
}

}  // namespace

void SettingDialog::awake() {
    SystemDialog::awake();
    hideAtOnce(node());
    auto image = [this](std::string_view path) {
        Node* child = node().find(path);
        return child ? child->getComponent<Image>() : nullptr;
    };
    auto label = [this](std::string_view path) {
        Node* child = node().find(path);
        return child ? child->getComponent<RichTextLabel>() : nullptr;
    };
    // Members set beforehand are kept; the lookup by path fills only those still null. A child
    // that is not found stays null, so each use checks first.
    if (!BGMBtn) BGMBtn = image("BGMBtn");
    if (!SFXBtn) SFXBtn = image("SFXBtn");
    if (!FacebookBtn) FacebookBtn = image("FacebookBtn");
    if (!IDText) IDText = label("IDText");
    if (!FacebookBtnText) FacebookBtnText = label("FacebookBtn/Text");
    if (!logoutIconObj) logoutIconObj = node().find("FacebookBtn/logoutIcon");
    onChildClick(node(), "BGMBtn", [this] { ToggleBGM(); });
    onChildClick(node(), "SFXBtn", [this] { ToggleSFX(); });
    onChildClick(node(), "helpBtn", [this] { ShowHelp(); });
    onChildClick(node(), "FacebookBtn", [this] { LoginoutFacebook(); });
    // CloseDialog has no check of its own, so this one keeps a further click from raising the
    // closed event and playing the cancel sound again.
    onChildClick(node(), "closeBtn", [this] { if (isShowSettingDialog) CloseDialog(); });
}

void SettingDialog::OpenDialog() {
    if (isShowSettingDialog) return;
    Analytics::send("setting_btn");
    // Read at each opening, because the account may have changed since the last one; without an
    // account the text is empty.
    if (IDText) IDText->setText(GameData::accountData ? GameData::accountData->user_id : std::string());
    refreshSoundButtons();
    refreshLoginButton();
    scaleIn(node(), animationLength);
    // Set before the base part raises the opened event, so listeners already see the dialog as
    // shown.
    isShowSettingDialog = true;
    SystemDialog::OpenDialog();
}

void SettingDialog::CloseDialog() {
    scaleOut(node(), animationLength);
    isShowSettingDialog = false;
    SystemDialog::CloseDialog();
}

void SettingDialog::refreshSoundButtons() {
    setSprite(SFXBtn, soundSettingOn(GAME_DATA_PLAY_SOUND_KEY) ? sprite_SFXOn : sprite_SFXOff);
    setSprite(BGMBtn, soundSettingOn(GAME_DATA_PLAY_MUSIC_KEY) ? sprite_BGMOn : sprite_BGMOff);
}

void SettingDialog::ToggleSFX() {
    writeSoundSetting(GAME_DATA_PLAY_SOUND_KEY, !soundSettingOn(GAME_DATA_PLAY_SOUND_KEY));
    refreshSoundButtons();
}

void SettingDialog::ToggleBGM() {
    writeSoundSetting(GAME_DATA_PLAY_MUSIC_KEY, !soundSettingOn(GAME_DATA_PLAY_MUSIC_KEY));
    // The music handler is told after the new value is written, so that it works from the new
    // setting.
    BGMusicHandler::Instance().updateBGMusicStatus();
    refreshSoundButtons();
}

void SettingDialog::ShowHelp() {
    SystemPages::open(SystemPages::current().helpPage, "help page");
    Analytics::send("setting_help_btn");
}

bool SettingDialog::isLoggedInFacebook() const {
    // The stored id is checked first: a provider session alone does not count as a login here.
    if (storedSocialId().empty()) return false;
    SocialLoginProvider* social = SocialLoginProvider::installed();
    return social && social->isLoggedIn();
}

void SettingDialog::refreshLoginButton() {
    const bool loggedIn = isLoggedInFacebook();
    // A stored id whose provider session has ended is cleared, so drawing the button also brings
    // the stored state into line.
    if (!loggedIn) storePreference(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, "");
    setSprite(FacebookBtn, loggedIn ? sprite_FacebookLogout : sprite_FacebookLogin);
    if (FacebookBtnText)
        FacebookBtnText->setText(localized(loggedIn ? "common_setting_fbSignoutBtn" : "common_setting_fbLoginBtn"));
    if (logoutIconObj) logoutIconObj->setActive(loggedIn);
}

void SettingDialog::LoginoutFacebook() {
    if (isLoggedInFacebook()) logOut();
    else logIn();
}

void SettingDialog::logIn() {
    // The check gets this same method as its callback, so the whole login can be started again
    // from the top. Nothing has been changed yet when it returns early.
    if (!ServerFailures::isConnectingToInternet([this] { logIn(); })) return;
    SocialLoginProvider* social = SocialLoginProvider::installed();
    if (!social) {
        logError("SettingDialog : no social login");
        return;
    }
    Analytics::send("facebook_login");
    ServerDialogs::installed().setConnecting(true);
    social->logIn({"public_profile", "email", "user_friends"}, [this](const SocialLoginResult& result) {
        // Comes before the result is looked at, so the connecting display goes away on failure and
        // cancellation as well.
        ServerDialogs::installed().setConnecting(false);
        if (!result.loggedIn) {
            logInfo("SettingDialog : login not completed {}", result.error);
            return;
        }
        // Both values are stored before the restart, because the splash scene signs in with the
        // stored id.
        storePreference(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, result.userId);
        storePreference(GameDataKeys::GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY, "true");
        ServerDialogs::installed().restartAtSplash();
    });
}

void SettingDialog::logOut() {
    if (!ServerFailures::isConnectingToInternet([this] { logOut(); })) return;
    SocialLoginProvider* social = SocialLoginProvider::installed();
    if (!social) return;
    Analytics::send("facebook_logout");
    ServerDialogs::installed().setConnecting(true);
    social->logOut();
    // The provider may still report a login after logOut() returns, so the rest waits in a routine
    // instead of running here.
    startRoutine(waitForLogout());
}

Routine SettingDialog::waitForLogout() {
    // Looks again once per frame; the provider is fetched anew each time, and having none also
    // ends the wait.
    while (SocialLoginProvider::installed() && SocialLoginProvider::installed()->isLoggedIn())
        co_await NextFrame{};
    // The id is cleared before the button is redrawn, so that isLoggedInFacebook answers false.
    storePreference(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, "");
    ServerDialogs::installed().setConnecting(false);
    refreshLoginButton();
}

}  // namespace sl
