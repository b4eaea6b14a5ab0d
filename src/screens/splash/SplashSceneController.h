#pragma once
// Runs "SplashScene": language on the first start, the user agreement, the social-login
// offer, then the server steps (version and maintenance, token, account, configuration,
// book list), the "master" package, and the way out: straight into book 1 chapter 1 for a
// new player (book 1001 in Portuguese), back into the chapter a player left in the
// background, or the home screen. Every server step passes the reachability gate and opens a
// retry dialog on failure; nothing proceeds on failure. Loading "SplashScene" again restarts
// the whole chain (after a token error, maintenance or a social login).
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "server/records/BookShelfData.h"

namespace sl {

class LanguageSelect;
class WarningDialogHandler;

// What start-up does without asking: a language given in the settings, and --auto.
struct StartupAnswers {
    std::string language;   // non-empty: used instead of the chooser and the stored choice
    bool automatic = false;  // answers the chooser, the agreement ("accept") and the login ("later")
    std::string eulaUrl = "https://storyloom.example/terms";
    std::string storeUrl = "https://storyloom.example/download";
};

class SplashSceneController : public Component {
  public:
    static constexpr std::string_view sceneName = "SplashScene";
    static constexpr int firstBookID = 1;
    static constexpr int firstBookIDPortuguese = 1001;

    static void setAnswers(StartupAnswers answers);
    static const StartupAnswers& answers();
    // The catalogue, kept for the whole run (the home screen shows it).
    static BookShelfData& bookShelfData();

    // Scene settings.
    WarningDialogHandler* eulaDialog = nullptr;
    WarningDialogHandler* loginDialog = nullptr;
    LanguageSelect* languageSelect = nullptr;

    bool isLoadingAPI = false;
    bool IsFirstOpen = false;

    bool checkEULA();
    void eulaOKBtn();
    void readEULA();
    void fbLoginBtn();
    void fbLaterBtn();
    void forceUpgradeAPI();
    void getTokenAPI();
    void getAccountAPI();
    void getGameConfigAPI();
    void getBookListAPI();
    void loadStoreURL();
    void loadBookShelf();

  protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void findSceneParts();
    void wireButtons();
    void onLanguageChosen(const std::string& code);
    void continueAfterLanguage();
    void onForceUpgrade(const std::string& body);
    bool needsUpgrade() const;
    void onToken(const std::string& body);
    void onAccount(const std::string& body);
    void applyServerProgress();
    void onGameConfig(const std::string& body);
    void onBookList(const std::string& body);
    void requestMaster();
    void afterMaster();
    void openBook(int32_t bookID, int32_t chapterID);
    void requestSelectedBook();
    void onPackageLoaded(const void* sender, const std::any& parameter);
    void onPackageLoading(const void* sender, const std::any& parameter);
    void onPackageError(const void* sender, const std::any& parameter);
    void bookPackageFailed();
    // A step's answer as its record; on failure (a failure text, or an answer that does not
    // read or passes no check) the step's retry dialog opens and there is none.
    template <class Record>
    std::optional<Record> readAnswer(const std::string& body, void (SplashSceneController::*retry)(),
                                     bool clearLoading, bool (*valid)(const Record&) = nullptr);
    void stepFailed(const std::string& body, void (SplashSceneController::*retry)(), bool clearLoading);
    bool reachable(void (SplashSceneController::*step)());

    RoutineHandle barToEighty_;
    bool listening_ = false;
    int bookFailures_ = 0;
};

}  // namespace sl
