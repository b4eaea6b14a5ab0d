/*
 * Connects the game's global hooks to concrete desktop and server services for the length of one
 * run. The constructor creates each service, keeps it in a member and installs a raw pointer or
 * callback where the game looks for it; the destructor clears those hooks again. Settings decide
 * the variable parts, such as the servers, offline play, automatic answers and secrets. The order
 * matters in places: the preference store comes first, and the content setup reads what the server
 * setup has configured.
 */
#include "app/game/GameRuntime.h"

#include "app/Settings.h"
#include "app/game/GameChapterEnd.h"
#include "content/AssetBundleManager.h"
#include "content/LocalizationManager.h"
#include "dialogs/choices/PaidActionGateway.h"
#include "dialogs/notices/ChapterEndActions.h"
#include "monetization/IAPPurchaser.h"
#include "monetization/RewardedVideoAgent.h"
#include "monetization/notifications/DesktopNotifications.h"
#include "monetization/notifications/LocalNotificationManager.h"
#include "monetization/rateapp/RateAppDialogHandler.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/DesktopServices.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/OpenUrl.h"
#include "platform/services/SocialLogin.h"
#include "screens/LoadingSceneHandler.h"
#include "screens/ScreenServerDialogs.h"
#include "screens/WarningDialogHandler.h"
#include "screens/system/SystemPages.h"
#include "server/ServerPaidActions.h"
#include "screens/splash/SplashSceneController.h"
#include "server/ProgressSync.h"
#include "server/ServerAddress.h"
#include "server/ServerDialogs.h"
#include "state/GameData.h"
#include "story/audio/SoundEffectHandler.h"
#include "story/data/GamePlayerStore.h"

namespace sl {

// The engine is kept by reference and used again in the destructor, so it must outlive this
// object. The data folder is shared by the preferences, the analytics log, the social login, the
// bundle cache, the reminders and the store.
GameRuntime::GameRuntime(Engine& engine, const Settings& settings, std::filesystem::path dataFolder)
    : engine_(engine), folder_(std::move(dataFolder)) {
    prefs_ = std::make_unique<PreferenceStore>(folder_);
    GamePlayerStore::setPreferenceStore(prefs_.get());
    // Placed in the persistent scene, apart from the scenes that are loaded and replaced during
    // play.
    auto& data = engine.scenes().persistentScene().createNode("GameData").addComponent<GameData>();
    data.m_GAME_SERVER_URL = settings.serverUrl;
    GameData::ASSETBUNDLE_SERVER_URL = settings.contentUrl;
    LocalizationManager::setLanguageCodeSource([] { return GameData::GameLanguageCode; });
    // Asked at the time of loading, not now: no book is selected yet at startup, and nullopt
    // stands for that case.
    LoadingSceneHandler::setSelectedBookSource([]() -> std::optional<int> {
        if (!GameData::bookMasterData) return std::nullopt;
        return GameData::bookMasterData->book_id;
    });
    configureServer(settings);
    configureContent(settings);
    configureAnswers(settings);
    analytics_ = std::make_unique<JsonLinesAnalytics>(folder_ / "analytics.jsonl");
    Analytics::install(analytics_.get());
    // An empty secret in the settings falls back to the built-in default here, whereas an empty
    // receipt secret is passed on as it is with a warning.
    social_ = std::make_unique<LocalSocialLogin>(
        folder_, settings.socialLoginSecret.empty() ? LocalSocialLogin::defaultSecret
                                                    : settings.socialLoginSecret);
    SocialLoginProvider::install(social_.get());
    paid_ = std::make_unique<ServerPaidActions>();
    // The sound handler is looked up at each purchase, since it may not exist then; the purchase
    // is silent in that case.
    paid_->playPurchaseSound = [] {
        if (SoundEffectHandler* sounds = SoundEffectHandler::instanceOrNull())
            sounds->PlaySoundEffectByIndex(0);
    };
    engine.service<PaidActions>().install(paid_.get());
    chapterEnd_ = std::make_unique<GameChapterEnd>();
    engine.service<ChapterEnd>().install(chapterEnd_.get());
    startReminders();
    startStoreAndAdverts(settings);
    setOpensUrls(!settings.headless);
}

// The hooks hold raw pointers into this object's members, and members are destroyed only after
// this body has run. Clearing the hooks here therefore means none of them points to a freed
// service. A new service installed in the constructor needs its counterpart here.
GameRuntime::~GameRuntime() {
    engine_.service<PaidActions>().install(nullptr);
    engine_.service<ChapterEnd>().install(nullptr);
    IAPPurchaser::setStore(nullptr);
    RewardedVideoAgent::setProvider(nullptr);
    SystemPages::current() = {};
    GameData::pauseServices().scheduleNotifications = {};
    GameData::pauseServices().cancelNotifications = {};
    // Uses instance(), which may return null, where startReminders() uses getInstance(): the
    // manager may already be gone at this point.
    if (LocalNotificationManager* reminders = LocalNotificationManager::instance())
        reminders->module = nullptr;
    SocialLoginProvider::install(nullptr);
    Analytics::install(nullptr);
    // Both ways of deciding reachability are undone, whichever of the two configureServer() chose.
    stopWatchingServerReachability();
    forceInternetReachability(std::nullopt);
    GameData::setServerLink(nullptr);
    ServerDialogs::install(nullptr);
    LoadingSceneHandler::setSelectedBookSource({});
    WarningDialogHandler::autoPressSeconds.reset();
    RateAppDialogHandler::autoSkipSeconds.reset();
    GameData::clearSession();
    GamePlayerStore::setPreferenceStore(nullptr);
}

// Must run before configureContent(), which takes the platform code from the ServerAddress
// settings configured here.
void GameRuntime::configureServer(const Settings& settings) {
    ServerCallSettings call;
    call.timeouts = {settings.connectTimeout, settings.requestTimeout, 0};
    ServerAddress::configure(call);
    dialogs_ = std::make_unique<ScreenServerDialogs>();
    ServerDialogs::install(dialogs_.get());
    sync_ = std::make_unique<ProgressSync>();
    GameData::setServerLink(sync_.get());
    // Offline play pins the reachability and starts no watcher; otherwise the game server's own
    // reachability is what counts as being connected.
    if (settings.offline)
        forceInternetReachability(NetworkReachability::notReachable);
    else
        watchServerReachability(settings.serverUrl);
}

// Only plain values are fixed here. The patch version and the bundle requirements are given as
// callbacks, because they come from gameConfig, which may still be null when this runs.
void GameRuntime::configureContent(const Settings& settings) {
    AssetBundleSettings content;
    // The game takes its packages from the content server (through its cache), never from
    // the build's folder: what players get is what the server serves.
    content.cacheFolder = folder_ / "bundles";
    content.serverUrl = settings.contentUrl;
    // Makes sure a non-empty address ends in a slash: "host/content" becomes "host/content/",
    // while "host/content/" and an empty address stay as they are.
    if (!content.serverUrl.empty() && content.serverUrl.back() != '/') content.serverUrl += '/';
    content.platformCode = ServerAddress::settings().platformCode;
    // Filled by position: the request timeout goes third here but second in configureServer(), so
    // the two lists are not interchangeable.
    content.timeouts = {settings.connectTimeout, 0, settings.requestTimeout};
    content.patchVersion = [] {
        return GameData::gameConfig ? GameData::gameConfig->GetPatchVersion() : std::string();
    };
    // Without a gameConfig the requirement keeps its default values. With one, the version is the
    // latest for this platform, and the hash is filled in only if the config has an entry for the
    // bundle.
    content.requirement = [](std::string_view name) {
        BundleRequirement wanted;
        if (!GameData::gameConfig) return wanted;
        const int platform = ServerAddress::settings().platformCode;
        wanted.version = GameData::gameConfig->GetBundleLatestVersion(name, platform);
        if (const auto* entry = GameData::gameConfig->latestBundle(name)) wanted.sha256 = entry->sha256;
        return wanted;
    };
    AssetBundleManager::Instance().configure(std::move(content));
}

// These delays are global and stay set until the destructor resets them, so an automatic run does
// not carry over into a later one in the same process.
void GameRuntime::configureAnswers(const Settings& settings) {
    StartupAnswers answers;
    answers.language = settings.language;
    answers.automatic = settings.autoAnswer;
    SplashSceneController::setAnswers(answers);
    if (settings.autoAnswer) WarningDialogHandler::autoPressSeconds = 1.0;
    if (settings.autoAnswer) RateAppDialogHandler::autoSkipSeconds = 1.0;
}

// The purchaser registers the offers with the sandbox store when it starts; the store then
// hands it every purchase still pending from an earlier run, whose receipt goes to the server.
void GameRuntime::startStoreAndAdverts(const Settings& settings) {
    DesktopServiceSettings desktop;
    desktop.dataFolder = folder_;
    desktop.receiptSecret = settings.receiptSecret;
    desktop.adFillRate = settings.adFillRate;
    desktop.headless = settings.headless;
    if (settings.receiptSecret.empty())
        logWarning("Sandbox store : no receiptSecret in the settings, so the game server will refuse its receipts");
    services_ = std::make_unique<DesktopServices>(engine_, desktop);
    // The store has to be in place before the IAPPurchaser component is created below, as the
    // component registers its offers with it on starting.
    IAPPurchaser::setStore(&services_->store());
    RewardedVideoAgent::setProvider(&services_->ads());
    engine_.scenes().persistentScene().createNode("IAPPurchaser").addComponent<IAPPurchaser>();
    SystemPages::current() = {settings.helpPage, settings.storeLink};
}

// Reminders are scheduled when the game goes to the background and cancelled when it comes
// back; those that fell due while it was closed are shown as toasts from now on.
void GameRuntime::startReminders() {
    notifications_ = std::make_unique<DesktopNotifications>(folder_);
    LocalNotificationManager& reminders = LocalNotificationManager::getInstance();
    // The module is set before any reminder is scheduled, cancelled or shown. It is a raw pointer
    // to a member, which the destructor takes back.
    reminders.module = notifications_.get();
    reminders.localPushTimer = GameData::localPushTimer;
    reminders.localPushMaxTime = GameData::localPushMaxTime;
    LocalNotificationManager* manager = &reminders;
    // The callbacks hold the manager's address rather than looking it up, so they are valid only
    // while the manager lives; the destructor empties both.
    GameData::pauseServices().scheduleNotifications = [manager] {
        manager->createLocalNotification();
    };
    GameData::pauseServices().cancelNotifications = [manager] {
        manager->cancelLocalNotification();
    };
    reminders.showDue(notifications_->takeDue());
}

}  // namespace sl
