#pragma once
// What the game needs for its whole run, set up from the settings before "SplashScene"
// loads and put back when the run ends: the preference store in the user data folder, the
// game data with the two server addresses, the request settings and time-outs, the server
// dialogs on the game's screens, the progress sync, reachability, the content packages
// (downloaded into the user data folder's cache), the analytics log, the social login, the
// paid-choice gateway, the sandbox store with the purchaser (purchases still pending from an
// earlier run are delivered again at start), the house adverts, the pages the system dialogs
// open, and what --auto answers by itself.
#include <filesystem>
#include <memory>

namespace sl {

class Engine;
class JsonLinesAnalytics;
class LocalSocialLogin;
class PreferenceStore;
class ProgressSync;
class ScreenServerDialogs;
class ServerPaidActions;
struct Settings;

class DesktopNotifications;
class DesktopServices;
class GameChapterEnd;

class GameRuntime {
  public:
    GameRuntime(Engine& engine, const Settings& settings, std::filesystem::path dataFolder);
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    // The store and the adverts (tests press their sheets and cards).
    DesktopServices& services() { return *services_; }

  private:
    void startReminders();
    void configureServer(const Settings& settings);
    void configureContent(const Settings& settings);
    void configureAnswers(const Settings& settings);
    void startStoreAndAdverts(const Settings& settings);

    Engine& engine_;
    std::filesystem::path folder_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<ScreenServerDialogs> dialogs_;
    std::unique_ptr<ProgressSync> sync_;
    std::unique_ptr<JsonLinesAnalytics> analytics_;
    std::unique_ptr<LocalSocialLogin> social_;
    std::unique_ptr<GameChapterEnd> chapterEnd_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::unique_ptr<ServerPaidActions> paid_;
    std::unique_ptr<DesktopServices> services_;
};

}  // namespace sl
