/*
 * Takes the player from launch to the home screen or straight into a chapter, as a chain in which
 * each step starts the next: language, agreement, login offer, then the server's upgrade, token,
 * account, config and book list answers, then the "master" package. Server steps come in pairs,
 * one method that posts and one that reads the answer, stores it in GameData or the preferences
 * and moves on. An answer that cannot be used stops the chain, and the warning's retry re-enters
 * the step that failed. Packages report through the event bus instead, so those handlers must be
 * subscribed before anything is requested. The order matters, since later steps read what earlier
 * ones stored.
 */
#include "screens/splash/SplashSceneController.h"

#include <charconv>

#include "content/AssetBundleManager.h"
#include "content/LanguageSelect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Button.h"
#include "platform/json/JsonReader.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/OpenUrl.h"
#include "platform/services/SocialLogin.h"
#include "screens/DialogAnimation.h"
#include "screens/LoadingSceneHandler.h"
#include "screens/ScreenNodes.h"
#include "screens/WarningDialogHandler.h"
#include "screens/splash/VersionCompare.h"
#include "server/ServerAddress.h"
#include "server/ServerDialogs.h"
#include "server/URLHandler.h"
#include "server/endpoints/StartupCalls.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

constexpr std::string_view masterBundle = "master";

// Static, so the answers can be set before a splash controller exists and are shared by whichever
// one runs.
StartupAnswers& startupAnswers() {
    static StartupAnswers answers;
    return answers;
}

// The fallback is also returned when there is no preference store, so callers cannot tell a
// missing store from a missing key.
std::string stored(std::string_view key, std::string_view absent = "") {
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    return prefs ? prefs->getString(key, absent) : std::string(absent);
}

void store(std::string_view key, std::string_view value) {
    if (PreferenceStore* prefs = GamePlayerStore::preferenceStore()) prefs->setString(key, value);
}

// Looks at the raw text before any parsing: an empty body, or the lower-case word "error" anywhere
// in it, counts as failure, even inside a field of otherwise readable JSON.
bool isFailure(const std::string& body) {
    return body.empty() || body.find("error") != std::string::npos;
}

// The whole text has to be a number that fits: "12" gives 12, while "12a", an empty text or an
// overflowing value gives -1, the same as a missing key.
int32_t storedNumber(std::string_view key) {
    const std::string text = stored(key, "-1");
    int32_t value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

// An empty path means the node itself carries the button. A missing child or button is skipped, so
// scenes may leave some out.
void onButton(Node& dialog, std::string_view path, std::function<void()> action) {
    Node* child = path.empty() ? &dialog : dialog.find(path);
    Button* button = child ? child->getComponent<Button>() : nullptr;
    if (button) button->onClick.add(std::move(action));
}

}  // namespace

void SplashSceneController::setAnswers(StartupAnswers answers) {
    startupAnswers() = std::move(answers);
}

const StartupAnswers& SplashSceneController::answers() { return startupAnswers(); }

// One catalogue for the whole run of the program, kept outside the controller so that it outlives
// the splash scene.
BookShelfData& SplashSceneController::bookShelfData() {
    static BookShelfData catalogue;
    return catalogue;
}

// Parts assigned beforehand are kept; only the empty pointers are looked up by node name. One that
// is not found stays null, and the steps below check for that.
void SplashSceneController::findSceneParts() {
    auto dialogNamed = [](std::string_view name) -> WarningDialogHandler* {
        Node* node = findSceneNode(name);
        return node ? node->getComponent<WarningDialogHandler>() : nullptr;
    };
    if (!eulaDialog) eulaDialog = dialogNamed("eulaDialog");
    if (!loginDialog) loginDialog = dialogNamed("loginDialog");
    if (!languageSelect)
        if (Node* node = findSceneNode("LanguageSelect"))
            languageSelect = node->getComponent<LanguageSelect>();
}

void SplashSceneController::start() {
    findSceneParts();
    // Decided once, now: the account step later stores a user id, after which a first open could
    // no longer be told from a return.
    IsFirstOpen = stored(GameDataKeys::GAME_DATA_USER_ID_KEY).empty();
    if (SocialLoginProvider* social = SocialLoginProvider::installed()) {
        if (social->isInitialized())
            social->activateApp();
        else
            social->init([](bool ok) {
                if (!ok) logError("Social login : initialisation failed");
            });
    }
    LoadingSceneHandler::initData();
    // Needs the parts found above, and comes before the language step, which may already open a
    // dialog.
    wireButtons();
    const StartupAnswers& given = answers();
    // A language given from outside wins and skips the selector. Otherwise a first open asks the
    // player, if the scene has a selector, and the rest take the stored language or "en".
    if (!given.language.empty()) {
        onLanguageChosen(given.language);
    } else if (IsFirstOpen && languageSelect) {
        languageSelect->node().setActive(true);
        // Open hands over the callback, so it must come before Confirm; an automatic run thus
        // takes the same path as a player's choice.
        languageSelect->Open([this](const std::string& code) { onLanguageChosen(code); });
        if (given.automatic) languageSelect->Confirm("en");
    } else {
        onLanguageChosen(stored(GameDataKeys::GAME_DATA_LANGUAGE_KEY, "en"));
    }
}

void SplashSceneController::wireButtons() {
    if (languageSelect) {
        // Each language button is named "language_" + its code.
        for (const auto& child : languageSelect->node().children()) {
            // A child called "language_pt" confirms "pt": the prefix is nine characters long.
            // Children with other names are left without an action.
            const std::string& name = child->name();
            if (name.rfind("language_", 0) != 0) continue;
            onButton(*child, "", [this, code = name.substr(9)] { languageSelect->Confirm(code); });
        }
    }
    if (eulaDialog) {
        onButton(eulaDialog->node(), "eulaDialogAcceptButton", [this] { eulaOKBtn(); });
        onButton(eulaDialog->node(), "eulaDialogReadButton", [this] { readEULA(); });
    }
    if (loginDialog) {
        onButton(loginDialog->node(), "loginDialogLoginButton", [this] { fbLoginBtn(); });
        onButton(loginDialog->node(), "loginDialogLaterButton", [this] { fbLaterBtn(); });
    }
}

// Written to the preferences for the next launch and to GameData for this one, before the steps
// that show localized texts.
void SplashSceneController::onLanguageChosen(const std::string& code) {
    store(GameDataKeys::GAME_DATA_LANGUAGE_KEY, code);
    GameData::GameLanguageCode = code;
    continueAfterLanguage();
}

void SplashSceneController::continueAfterLanguage() {
    // When the agreement is still open, nothing more happens here: its accept button carries the
    // chain on.
    if (checkEULA()) forceUpgradeAPI();
}

// The flag pairs each subscription with one removal. It is needed because onPackageLoaded calls
// onDisable itself, and the engine may call it once more when the scene ends.
void SplashSceneController::onEnable() {
    if (listening_) return;
    listening_ = true;
    EventCenter& bus = EventCenter::instance();
    bus.AddObserver(EventNames::AssetBundleDownloaded,
                    EventHandler::method(this, &SplashSceneController::onPackageLoaded));
    bus.AddObserver(EventNames::AssetBundleDownloading,
                    EventHandler::method(this, &SplashSceneController::onPackageLoading));
    bus.AddObserver(EventNames::AssetBundleDownloadError,
                    EventHandler::method(this, &SplashSceneController::onPackageError));
}

void SplashSceneController::onDisable() {
    if (!listening_) return;
    listening_ = false;
    EventCenter& bus = EventCenter::instance();
    bus.RemoveObserver(EventNames::AssetBundleDownloaded,
                       EventHandler::method(this, &SplashSceneController::onPackageLoaded));
    bus.RemoveObserver(EventNames::AssetBundleDownloading,
                       EventHandler::method(this, &SplashSceneController::onPackageLoading));
    bus.RemoveObserver(EventNames::AssetBundleDownloadError,
                       EventHandler::method(this, &SplashSceneController::onPackageError));
}

// --- the agreement and the login offer ---

bool SplashSceneController::checkEULA() {
    // Anything stored other than "false" counts as accepted.
    if (stored(GameDataKeys::GAME_DATA_ACCEPT_EULA_KEY, "false") != "false") return true;
    if (eulaDialog) {
        eulaDialog->node().setActive(true);
        eulaDialog->eulaDialogOpen();
        if (answers().automatic) eulaOKBtn();
    } else {
        logError("SplashScene : no agreement dialog; taking the agreement as accepted");
        eulaOKBtn();
    }
    // False even when eulaOKBtn was just called here, since that has already moved the chain on;
    // returning true would ask for the upgrade answer twice.
    return false;
}

// The flag lets one press through; further presses while the dialog fades out would start the
// chain again.
void SplashSceneController::eulaOKBtn() {
    if (isLoadingAPI) return;
    isLoadingAPI = true;
    Analytics::send("eula_accept_btn");
    if (eulaDialog) {
        eulaDialog->bgImageFadeOut();
        dialogAnimation(eulaDialog->node()).Play(DialogAnimation::DismissDialog);
    }
    store(GameDataKeys::GAME_DATA_ACCEPT_EULA_KEY, "true");
    // The login is offered once: both of its buttons store "true" under this key. If it is shown,
    // the chain waits for one of them, hence the return before the upgrade call.
    if (stored(GameDataKeys::GAME_DATA_FIRSY_TIME_FACEBOOK_LOGIN_KEY, "false") == "false" &&
        loginDialog) {
        loginDialog->node().setActive(true);
        loginDialog->loginDialogOpen();
        if (answers().automatic) fbLaterBtn();
        return;
    }
    forceUpgradeAPI();
}

void SplashSceneController::readEULA() {
    Analytics::send("eula_read_btn");
    openUrl(answers().eulaUrl);
}

void SplashSceneController::fbLoginBtn() {
    // Noted before the outcome is known, so the offer does not come back on the next launch even
    // if the login is cancelled.
    store(GameDataKeys::GAME_DATA_FIRSY_TIME_FACEBOOK_LOGIN_KEY, "true");
    Analytics::send("login_fb_btn");
    SocialLoginProvider* social = SocialLoginProvider::installed();
    if (!social) {
        logError("User cancelled login");
        return;
    }
    social->logIn({"public_profile", "email", "user_friends"},
                  [this](const SocialLoginResult& result) {
                      // The answer comes later, so the dialog is looked at again before it is
                      // animated.
                      if (!loginDialog) return;
                      if (!result.loggedIn) {
                          // A cancelled login brings the dialog back instead of going on, leaving
                          // the player to try again or choose later.
                          dialogAnimation(loginDialog->node()).Play(DialogAnimation::ShowDialog);
                          logInfo("User cancelled login");
                          return;
                      }
                      loginDialog->bgImageFadeOut();
                      dialogAnimation(loginDialog->node()).Play(DialogAnimation::DismissDialog);
                      logInfo("Social login : user id {}", result.userId);
                      // Stored before the chain goes on: getAccountAPI compares it with the
                      // provider's user id to decide whether to send a proof.
                      store(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, result.userId);
                      forceUpgradeAPI();
                  });
}

// Also called by eulaOKBtn in automatic runs, so it moves the chain on just as a press would.
void SplashSceneController::fbLaterBtn() {
    if (loginDialog) {
        loginDialog->bgImageFadeOut();
        dialogAnimation(loginDialog->node()).Play(DialogAnimation::DismissDialog);
    }
    store(GameDataKeys::GAME_DATA_FIRSY_TIME_FACEBOOK_LOGIN_KEY, "true");
    Analytics::send("login_later_btn");
    forceUpgradeAPI();
}

// --- the server steps ---

bool SplashSceneController::reachable(void (SplashSceneController::*step)()) {
    // The step is given as a member pointer, so once there is a connection the same step runs
    // again from its start. Callers return at once on false.
    return ServerFailures::isConnectingToInternet([this, step] { (this->*step)(); });
}

// Turns a failed answer into the right dialog. clearLoading opens the isLoadingAPI gate again; the
// upgrade step passes false and leaves it as it was.
void SplashSceneController::stepFailed(const std::string& body,
                                       void (SplashSceneController::*retry)(), bool clearLoading) {
    if (clearLoading) isLoadingAPI = false;
    // An answer that does not read is a failure too: nothing to go on.
    const std::string failure =
        isFailure(body) && !body.empty() ? body : localized("common_warning_disconServer");
    // A token error is handled first and gets its own dialog without this step's retry.
    if (failure.find("token error") != std::string::npos) {
        ServerFailures::showTokenError();
    } else if (failure.find("maintenance") != std::string::npos) {
        ServerFailures::showMaintenance();
    } else {
        ServerFailures::showWarningText(failure, [this, retry] { (this->*retry)(); });
    }
    logInfo("postUrlData ==false");
}

// An answer has to pass three gates: no failure text, readable as the record, and accepted by the
// optional check. If one fails, stepFailed has already run when this returns empty, so the caller
// only has to stop.
template <class Record>
std::optional<Record> SplashSceneController::readAnswer(const std::string& body,
                                                        void (SplashSceneController::*retry)(),
                                                        bool clearLoading,
                                                        bool (*valid)(const Record&)) {
    if (!isFailure(body)) {
        auto record = json::read<Record>(body);
        if (record && (!valid || valid(*record))) return std::move(*record);
    }
    stepFailed(body, retry, clearLoading);
    return std::nullopt;
}

// Only sends; the answer arrives in onForceUpgrade. The warning for a failed answer calls this
// again, so it must stay repeatable.
void SplashSceneController::forceUpgradeAPI() {
    if (!reachable(&SplashSceneController::forceUpgradeAPI)) return;
    APICall call = StartupCalls::forceUpgrade();
    URLHandler::getInstance().postUrlData(call.APIURL, call.PostForm,
                                          [this](const std::string& body) { onForceUpgrade(body); });
    logInfo("ForceUPDATE DONE!");
}

// Reads the upgrade record from GameData, which must have been stored before the call. Platform
// code 8 compares with the iOS version and the other codes with the Android one.
bool SplashSceneController::needsUpgrade() const {
    const ForceUpgradeAPI& upgrade = *GameData::forceUpgradeData;
    const int platform = ServerAddress::settings().platformCode;
    const std::string& storeVersion = platform == 8 ? upgrade.ios_version : upgrade.aos_version;
    return storeVersionIsNewer(storeVersion, ServerAddress::settings().appVersion);
}

void SplashSceneController::onForceUpgrade(const std::string& body) {
    auto record = readAnswer<ForceUpgradeAPI>(body, &SplashSceneController::forceUpgradeAPI, false);
    if (!record) return;
    logInfo("postUrlData =={}", body);
    // This handler runs again after a retry, so the valid handle keeps a second bar from starting.
    // The bar goes to 80 here; loadBookShelf stops it and runs on to 100.
    if (!barToEighty_.valid())
        barToEighty_ = startRoutine(LoadingSceneHandler::multiTaskLoadingScene("MainScene", 80));
    GameData::forceUpgradeData = *record;
    // An upgrade comes before maintenance, and both end the chain here: the upgrade button opens
    // the store page and does not continue the start-up.
    if (needsUpgrade()) {
        ServerDialogs::installed().showWarning(localized("common_upgrade_title"),
                                               localized("common_upgrade_msg"),
                                               [this] { loadStoreURL(); });
        return;
    }
    if (record->is_maintenance) {
        ServerFailures::showMaintenance();
        return;
    }
    GameData* data = GameData::getInstance();
    // Editor mode goes straight to the home scene, without token, account, config, book list or
    // "master" package.
    if (data && data->getIsEditorMode())
        loadBookShelf();
    else
        getTokenAPI();
}

// The address comes from the start-up answers, so it has to be set through setAnswers before the
// player can get here.
void SplashSceneController::loadStoreURL() {
    Analytics::send("force_upgrade_btn");
    openUrl(answers().storeUrl);
}

void SplashSceneController::getTokenAPI() {
    if (!reachable(&SplashSceneController::getTokenAPI)) return;
    APICall call = StartupCalls::getToken();
    URLHandler::getInstance().postUrlData(call.APIURL, call.PostForm,
                                          [this](const std::string& body) { onToken(body); });
}

void SplashSceneController::onToken(const std::string& body) {
    auto record = readAnswer<GetTokenAPI>(body, &SplashSceneController::getTokenAPI, true);
    if (!record) return;
    logInfo("getTokenAPI postUrlData == result_code {}", record->result_code);
    // The answer was readable but refused. The result code itself is the warning's text, and the
    // retry asks for a new token.
    if (record->result_code != "200") {
        isLoadingAPI = false;
        ServerFailures::showWarningText(record->result_code, [this] { getTokenAPI(); });
        return;
    }
    // Kept before the account request goes out, since that is the step that ties the token to an
    // account.
    GameData::myToken = record->token;
    getAccountAPI();
}

void SplashSceneController::getAccountAPI() {
    if (!reachable(&SplashSceneController::getAccountAPI)) return;
    logInfo("send user_id==={}", stored(GameDataKeys::GAME_DATA_USER_ID_KEY));
    SocialLoginProvider* social = SocialLoginProvider::installed();
    // A proof is sent only if the provider is logged in as the same user whose id is stored. After
    // a switch of social account the ids differ and the request goes out with an empty proof.
    const bool proven = social && social->isLoggedIn() &&
                        social->userId() == stored(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY);
    APICall call = StartupCalls::getAccount(proven ? social->proof() : std::string());
    URLHandler::getInstance().postUrlData(call.APIURL, call.PostForm,
                                          [this](const std::string& body) { onAccount(body); });
}

// Stores the account in GameData and the preferences, then settles whose reading position counts,
// the server's or the local one, before asking for the config.
void SplashSceneController::onAccount(const std::string& body) {
    // An account without a user id is no account.
    auto record = readAnswer<GetAccountAPI>(body, &SplashSceneController::getAccountAPI, true,
                                            [](const GetAccountAPI& a) { return !a.user_id.empty(); });
    if (!record) return;
    logInfo("getAccountAPI postUrlData == user {}", record->user_id);
    GameData::accountData = *record;
    store(GameDataKeys::GAME_DATA_USER_ID_KEY, record->user_id);
    store(GameDataKeys::GAME_DATA_FACEBOOK_ID_KEY, record->facebook_id);
    store(GameDataKeys::GAME_DATA_TWITTER_ID_KEY, record->twitter_id);
    logInfo("is_pay_user : {}", record->is_pay_user ? "True" : "False");
    // A date that does not parse leaves the next free key time as it was.
    if (auto due = parseUtcTime(record->free_key_date)) GameData::nextFreeKeyTime = *due;
    // Runs after accountData is set, so the currencies can start from the fresh account.
    if (GameData* data = GameData::getInstance()) data->initCurrencyData();
    // The server names the keys as well as the values, so each pair goes into the preferences as
    // it stands.
    for (const DependencyData& dependency : record->bookDependencyData)
        store(dependency.dependency_key, dependency.dependency_value);
    GameData::userBookListData = buildUserBookList(record->bookStatusData);
    // With no entry the default is "true", so a new installation takes over the server's position.
    // Another value means local progress has not been sent yet.
    if (stored(GameDataKeys::GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY, "true") == "true") {
        applyServerProgress();
        getGameConfigAPI();
        return;
    }
    // The position kept locally is newer than the server's: it stays, and goes to the server
    // before anything else. (Sent here rather than before the account: a new token is bound to
    // the account by this step, and the server refuses a position from an unbound token.)
    GameData* data = GameData::getInstance();
    if (!data) {
        getGameConfigAPI();
        return;
    }
    // The config step waits for the server's "200"; going on earlier would let the rest of the
    // start-up overtake the upload.
    data->SyncCurrentProgressToServer([this](const CommonAPI& answer) {
        if (answer.result_code == "200") getGameConfigAPI();
    });
}

// Copies the server's progress over the local one: a row for each book and category, then the
// player's name and looks for the book. It relies on userBookListData having been rebuilt from the
// fresh account.
void SplashSceneController::applyServerProgress() {
    for (const BookListData& book : GameData::userBookListData) {
        for (const UserBookStatusCategoryData& entry : book.book_status_category_data)
            GamePlayerStore::savePlayerData(PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY,
                                            std::to_string(entry.chapter_index), book.book_id,
                                            entry.category_id);
        // A book without categories has no entry to take the looks from, and front() on an empty
        // list is undefined.
        if (book.book_status_category_data.empty()) continue;
        const UserBookStatusCategoryData& first = book.book_status_category_data.front();
        const std::pair<std::string_view, const std::string*> looks[] = {
            {PlayerDataKeys::GET_PLAYER_NAME_KEY, &first.game_name},
            {PlayerDataKeys::CHOOSE_CHAR_FACE_KEY, &first.game_face_id},
            {PlayerDataKeys::CHOOSE_CHAR_HAIR_KEY, &first.game_hair_id},
            {PlayerDataKeys::CHOOSE_CHAR_OUTFIT_KEY, &first.game_outfit_id}};
        // The looks come from the first category but are saved under category 0, for the book as a
        // whole. An empty value is skipped, so it does not wipe out a choice stored locally.
        for (const auto& [key, value] : looks)
            if (!value->empty()) GamePlayerStore::savePlayerData(key, *value, book.book_id, 0);
    }
}

void SplashSceneController::getGameConfigAPI() {
    if (!reachable(&SplashSceneController::getGameConfigAPI)) return;
    APICall call = StartupCalls::gameConfig();
    URLHandler::getInstance().postUrlData(call.APIURL, call.PostForm,
                                          [this](const std::string& body) { onGameConfig(body); });
}

// Puts the economy's numbers in place before the home screen can charge or reward anything.
void SplashSceneController::onGameConfig(const std::string& body) {
    auto record = readAnswer<GameConfigAPI>(body, &SplashSceneController::getGameConfigAPI, true);
    if (!record) return;
    logInfo("getGameConfigAPI postUrlData == patch {}", record->patch_version);
    GameData::gameConfig = *record;
    GameData::chapterCompleteReward = record->chapter_reward_diamons;
    GameData::chapterCompleteExtraReward = record->extra_reward_diamonds;
    // The price is replaced only by a positive one: an answer of 0 keeps the present price instead
    // of making chapters free. The rewards above are taken as they come, zero included.
    if (record->chapter_price > 0) GameData::chapterPrice = record->chapter_price;
    getBookListAPI();
}

void SplashSceneController::getBookListAPI() {
    if (!reachable(&SplashSceneController::getBookListAPI)) return;
    APICall call = StartupCalls::bookList();
    URLHandler::getInstance().postUrlData(call.APIURL, call.PostForm,
                                          [this](const std::string& body) { onBookList(body); });
}

void SplashSceneController::onBookList(const std::string& body) {
    // The catalogue parses the body itself, so this step does not use readAnswer but follows the
    // same rule: failure text or unreadable data goes to stepFailed.
    if (isFailure(body) || !bookShelfData().LoadJson(body)) {
        stepFailed(body, &SplashSceneController::getBookListAPI, true);
        return;
    }
    logInfo("getBookListAPI postUrlData == {} categories", bookShelfData().category_list.size());
    // Only after the catalogue is loaded, because afterMaster looks books up in it as soon as the
    // package arrives.
    requestMaster();
}

// --- content and the way out ---

void SplashSceneController::requestMaster() {
    // The outcome comes by event: onPackageLoaded goes on to afterMaster, and onPackageError
    // offers this request again.
    AssetBundleManager::Instance().LoadAssetBundle(std::string(masterBundle));
}

// The name is the sender, a pointer to a std::string, and the progress must be a float. Only the
// "master" package moves the percentage here.
void SplashSceneController::onPackageLoading(const void* sender, const std::any& parameter) {
    const auto* name = static_cast<const std::string*>(sender);
    const float* progress = std::any_cast<float>(&parameter);
    if (name && progress && *name == masterBundle) LoadingSceneHandler::SetLoadingPercentage(*progress);
}

void SplashSceneController::onPackageError(const void*, const std::any& parameter) {
    const std::string* name = std::any_cast<std::string>(&parameter);
    if (!name) return;
    // Each package has its own way on: "master" can only be retried, since the shelf's art is in
    // it, while the selected book's package may be given up. Errors of other packages are ignored.
    if (*name == masterBundle) {
        ServerDialogs::installed().showWarning("Failed to connect server", "Please try again later",
                                               [this] { requestMaster(); });
        logInfo("postUrlData ==false");
    } else if (GameData::bookMasterData && *name == GameData::selectedBundleName()) {
        bookPackageFailed();
    }
}

void SplashSceneController::bookPackageFailed() {
    // The book of a first open or a resume: retry once, then also offer the home screen, so
    // the player is never left on the loading screen.
    ++bookFailures_;
    // The first failure offers only the retry. From the second on the dialog has both buttons,
    // home and retry, and further failures come back to the same dialog.
    if (bookFailures_ < 2) {
        ServerDialogs::installed().showWarning("Failed to connect server", "Please try again later",
                                               [this] { requestSelectedBook(); });
        return;
    }
    WarningDialogHandler* dialog = WarningDialogHandler::sceneDialog();
    // The plain warning takes a single action, so without a two-button dialog that action is going
    // home; another retry could loop for ever.
    if (!dialog) {
        ServerDialogs::installed().showWarning("Failed to connect server", "Please try again later",
                                               [this] { loadBookShelf(); });
        return;
    }
    dialog->createFunctionDialog(
        "Failed to connect server", "Please try again later", [this] { loadBookShelf(); },
        [this] { requestSelectedBook(); }, localized("common_homeBtn"), localized("common_retryBtn"));
}

// Chooses the way out: a first open starts chapter 1 of a first book, a marked resume returns to
// the stored chapter, and the rest go to the home screen.
void SplashSceneController::afterMaster() {
    if (IsFirstOpen) {
        logInfo("First Open");
        int32_t book = GameData::GameLanguageCode == "pt" ? firstBookIDPortuguese : firstBookID;
        // The demo catalogue has one book in both languages: Portuguese players start it when
        // the catalogue has no book of its own for them.
        if (book == firstBookIDPortuguese && !bookShelfData().TryFindBook(book)) {
            logInfo("First Open : no book {} on the shelf, starting book {}", book, firstBookID);
            book = firstBookID;
        }
        openBook(book, 1);
        return;
    }
    GameData* data = GameData::getInstance();
    if (data && data->NeedToResume()) {
        const int32_t book = storedNumber(GameDataKeys::GAME_DATA_CURRENT_BOOK_KEY);
        const int32_t chapter = storedNumber(GameDataKeys::GAME_DATA_CURRENT_CHAPTER_KEY);
        // Cleared before the resume is tried, so one that fails is not attempted again at the next
        // launch.
        data->UnmarkForResume();
        // The stored position is trusted only if the account knows it as unfinished. For book 2,
        // chapter 3 there must be a status with those ids and is_completed_chapter at 0 or below;
        // with several, the last one decides. Missing numbers read as -1 and normally match
        // nothing.
        const BookStatusData* last = nullptr;
        if (GameData::accountData)
            for (const BookStatusData& status : GameData::accountData->bookStatusData)
                if (status.book_id == book && status.chapter_id == chapter) last = &status;
        if (last && last->is_completed_chapter <= 0) {
            openBook(book, chapter);
            return;
        }
        logError("Book not found, abort resume");
        // Drops any selected book, so that no later package event is taken for the abandoned
        // resume.
        GameData::bookMasterData.reset();
        loadBookShelf();
        return;
    }
    loadBookShelf();
}

// Writes the selection before the request, because the request and the event handlers both get the
// package's name from GameData. A book missing from the catalogue leads to the home screen.
void SplashSceneController::openBook(int32_t bookID, int32_t chapterID) {
    GameData::bookMasterData = bookShelfData().TryFindBook(bookID);
    GameData::selectedChapterID = chapterID;
    if (!GameData::bookMasterData) {
        logError("Book not found, abort resume");
        loadBookShelf();
        return;
    }
    requestSelectedBook();
}

void SplashSceneController::requestSelectedBook() {
    // Checked again here because the failure dialogs call this later, when the selection may be
    // gone.
    if (!GameData::bookMasterData) {
        loadBookShelf();
        return;
    }
    AssetBundleManager::Instance().LoadAssetBundle(GameData::selectedBundleName());
}

void SplashSceneController::onPackageLoaded(const void*, const std::any& parameter) {
    const std::string* name = std::any_cast<std::string>(&parameter);
    if (!name) return;
    if (*name == masterBundle) {
        afterMaster();
        return;
    }
    // The package must be the selected book's. The null test comes first, so the name is asked for
    // only while a book is selected.
    if (!GameData::bookMasterData || *name != GameData::selectedBundleName()) return;
    // Unsubscribes at once, so further package events during the scene change cannot start a
    // second load.
    onDisable();
    LoadingSceneHandler* loading = LoadingSceneHandler::instance;
    // The routine runs on the loading handler when there is one and on this controller only as a
    // fallback.
    Component& runner = loading ? static_cast<Component&>(*loading) : *this;
    runner.startRoutine(LoadingSceneHandler::StartLoadingScene("GamePlayScene"));
}

void SplashSceneController::loadBookShelf() {
    stopRoutine(barToEighty_);  // one bar run at a time; this one goes on from where it was
    // The home scene loads while the bar fills to 100. The callback then hides the bar's parts and
    // only after that allows the activation, so the finished bar is gone when the new scene takes
    // over.
    startRoutine(LoadingSceneHandler::multiTaskLoadingScene(
        "MainScene", 100, [](std::shared_ptr<SceneLoad> load) {
            if (Node* loading = findSceneNode(LoadingSceneHandler::nodeName))
                for (const char* part : {"progressText", "loadingBarMask", "progressbarBG"})
                    setChildActive(*loading, part, false);
            load->allowSceneActivation = true;
        }));
}

}  // namespace sl
